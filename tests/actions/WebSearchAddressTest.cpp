/*
 * Tests webSearchAddress, which fills a search template with the percent-encoded selection and
 * returns a QUrl, or nothing when the filled text is not a valid address. It also tests
 * opensInWebSearchPopup, which decides from the template alone whether the address opens in the
 * popup.
 */
#include "actions/WebSearchAddress.h"

#include <gtest/gtest.h>

namespace {

// A default-style template with one placeholder followed by more query parameters.
const QString kDefaultTemplate = QStringLiteral("https://duckduckgo.com/?q={selected.text}&iax=images&ia=images");

TEST(WebSearchAddressTest, EncodesTheSelectionAsOneQueryValue)
{
    const std::optional<QUrl> address = webSearchAddress(kDefaultTemplate, QStringLiteral("salt & pepper #1 + more"));
    ASSERT_TRUE(address);
    // Space, &, # and + are all percent-encoded, so the selection stays one q value and cannot add
    // parameters.
    EXPECT_EQ(address->toString(QUrl::FullyEncoded),
              QStringLiteral("https://duckduckgo.com/?q=salt%20%26%20pepper%20%231%20%2B%20more&iax=images&ia=images"));
    // The encoded # does not start a fragment.
    EXPECT_EQ(address->fragment(), QString());
}

TEST(WebSearchAddressTest, FillsEveryPlaceholderAndKeepsOtherText)
{
    EXPECT_EQ(webSearchAddress(kDefaultTemplate, QStringLiteral("moth"))->toString(),
              QStringLiteral("https://duckduckgo.com/?q=moth&iax=images&ia=images"));
    // A slash in the selection is encoded as %2F and both placeholders are filled, so the text
    // cannot add path segments.
    EXPECT_EQ(
        webSearchAddress(QStringLiteral("https://a.example/{selected.text}/{selected.text}"), QStringLiteral("x/y"))
            ->toString(QUrl::FullyEncoded),
        QStringLiteral("https://a.example/x%2Fy/x%2Fy"));
    // A template without a placeholder comes back unchanged, whatever the selection.
    EXPECT_EQ(webSearchAddress(QStringLiteral("https://a.example/fixed"), QStringLiteral("anything"))->toString(),
              QStringLiteral("https://a.example/fixed"));
    // Non-ASCII text arrives as UTF-8.
    EXPECT_EQ(webSearchAddress(QStringLiteral("https://a.example/?q={selected.text}"), QStringLiteral("café"))
                  ->toString(QUrl::FullyEncoded),
              QStringLiteral("https://a.example/?q=caf%C3%A9"));
}

TEST(WebSearchAddressTest, ATemplateThatIsNoAddressGivesNone)
{
    // A space in the host and an unclosed IPv6 bracket each make the address invalid, so the
    // result is empty.
    EXPECT_FALSE(webSearchAddress(QStringLiteral("https://exa mple.com/?q={selected.text}"), QStringLiteral("moth")));
    EXPECT_FALSE(webSearchAddress(QStringLiteral("http://[::1/?q={selected.text}"), QStringLiteral("moth")));
}

TEST(WebSearchAddressTest, OnlyWebSchemesWrittenInLowerCaseOpenInThePopup)
{
    struct Case {
        const char* searchTemplate;
        bool popup;
    };
    const Case cases[] = {{"https://a.example/?q={selected.text}", true},
                          {"http://a.example/", true},
                          {"HTTPS://a.example/?q={selected.text}", false},
                          {"Http://a.example/", false},
                          {"mailto:someone@example.com?subject={selected.text}", false},
                          {"obsidian://search?query={selected.text}", false},
                          {"ftp://a.example/", false},
                          {"/relative/path", false},
                          {"file:///tmp/x", false},
                          {"a.example/https:x", false}};
    for (const Case& c : cases)
        EXPECT_EQ(opensInWebSearchPopup(QString::fromLatin1(c.searchTemplate)), c.popup) << c.searchTemplate;
}

} // namespace
