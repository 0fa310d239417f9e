/*
 * Checks detectLinksAndAddress on two fronts: the distinct links it finds in a text, kept exactly
 * as written, and the single postal address it picks. Both tests are tables run under
 * SCOPED_TRACE, so a failing row names itself.
 */
#include "capture/LinkDetector.h"

#include <gtest/gtest.h>

namespace {

// The test relies on no order of links, so both sides are sorted before comparing.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

TEST(LinkDetector, FindsDistinctLinksVerbatim)
{
    struct Case {
        const char* name;
        QString text;
        QStringList links;
    };
    const QList<Case> cases{
        {"same address twice counts once",
         QStringLiteral("go to https://example.com/a and https://example.com/a"),
         {QStringLiteral("https://example.com/a")}},
        {"two addresses",
         QStringLiteral("https://a.example.org or http://b.example.org/x?y=1#z"),
         {QStringLiteral("http://b.example.org/x?y=1#z"), QStringLiteral("https://a.example.org")}},
        {"after emoji and other multi-unit characters",
         QStringLiteral("👩‍💻🎉 中文 see https://example.com/😀path"),
         {QStringLiteral("https://example.com/😀path")}},
        {"www, bare domain and e-mail",
         QStringLiteral("www.example.com, qt.io/docs and bob.smith+x@mail.example.co.uk"),
         {QStringLiteral("bob.smith+x@mail.example.co.uk"), QStringLiteral("qt.io/docs"),
          QStringLiteral("www.example.com")}},
        {"sentence punctuation and brackets are not part of the link",
         QStringLiteral("(see https://en.wikipedia.org/wiki/Foo_(bar)). Or example.net!"),
         {QStringLiteral("example.net"), QStringLiteral("https://en.wikipedia.org/wiki/Foo_(bar)")}},
        {"closing brackets after a link, however many",
         QStringLiteral("http://a/") + QString(1000, u')') + QStringLiteral("]}"),
         {QStringLiteral("http://a/")}},
        {"brackets opened inside the link are kept",
         QStringLiteral("[x](https://example.com/a_(b)_(c)))"),
         {QStringLiteral("https://example.com/a_(b)_(c)")}},
        {"a mailbox name as long as allowed",
         QString(64, u'm') + QStringLiteral("@example.com"),
         {QString(64, u'm') + QStringLiteral("@example.com")}},
        {"other schemes",
         QStringLiteral("ftp://files.example.com/pub and mailto:ann@example.com"),
         {QStringLiteral("ftp://files.example.com/pub"), QStringLiteral("mailto:ann@example.com")}},
        {"upper case is kept as written", QStringLiteral("Visit EXAMPLE.COM today"), {QStringLiteral("EXAMPLE.COM")}},
        {"no links in prose, numbers or file names",
         QStringLiteral("Version 3.14 of main.cpp, e.g. in file.txt, costs 2.50 ... www. http://"),
         {}},
        {"empty text", QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the links field is compared here; the address has its own test below.
        EXPECT_EQ(sorted(detectLinksAndAddress(c.text).links), sorted(c.links));
    }
}

TEST(LinkDetector, FindsTheLastPostalAddress)
{
    struct Case {
        const char* name;
        QString text;
        QString address;
    };
    // When two addresses appear, the later one wins. Trailing sentence punctuation is not part of
    // the address. Numbered phrases such as a distance, a date or a count of people are no address
    // and give an empty string.
    const QList<Case> cases{
        {"US address with town, state and ZIP",
         QStringLiteral("Send it to 1600 Amphitheatre Parkway, Mountain View, CA 94043 please."),
         QStringLiteral("1600 Amphitheatre Parkway, Mountain View, CA 94043")},
        {"British address with postcode", QStringLiteral("We met at 10 Downing Street, London SW1A 2AA."),
         QStringLiteral("10 Downing Street, London SW1A 2AA")},
        {"German address", QStringLiteral("Adresse: Hauptstraße 5, 10115 Berlin"),
         QStringLiteral("Hauptstraße 5, 10115 Berlin")},
        {"French address", QStringLiteral("Rendez-vous au 12 rue de la Paix, 75002 Paris."),
         QStringLiteral("12 rue de la Paix, 75002 Paris")},
        {"two addresses give the second",
         QStringLiteral("From 221B Baker Street, London NW1 6XE to 350 Fifth Avenue, New York, NY 10118."),
         QStringLiteral("350 Fifth Avenue, New York, NY 10118")},
        {"address after emoji", QStringLiteral("📦🚚 deliver to 5 Main St, Springfield"),
         QStringLiteral("5 Main St, Springfield")},
        {"no address", QStringLiteral("I walked 3 miles down the road on 12 May and met 2 Friends."), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detectLinksAndAddress(c.text).address, c.address);
    }
}

} // namespace
