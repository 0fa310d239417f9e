#include "capture/LinkDetector.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Top-level domains a bare domain ("example.com") may end with: the common generic ones and every
// two-letter country code.
const QString kTopLevelDomains = QStringLiteral(
    "com|org|net|edu|gov|mil|int|info|biz|name|pro|aero|coop|museum|mobi|asia|tel|travel|jobs|app|dev|"
    "xyz|online|site|tech|store|shop|blog|cloud|page|link|live|news|art|design|club|space|website|email|"
    "today|world|life|top|"
    "ac|ad|ae|af|ag|ai|al|am|ao|aq|ar|as|at|au|aw|ax|az|ba|bb|bd|be|bf|bg|bh|bi|bj|bm|bn|bo|br|bs|bt|bw|"
    "by|bz|ca|cc|cd|cf|cg|ch|ci|ck|cl|cm|cn|co|cr|cu|cv|cw|cx|cy|cz|de|dj|dk|dm|do|dz|ec|ee|eg|er|es|et|"
    "eu|fi|fj|fk|fm|fo|fr|ga|gd|ge|gf|gg|gh|gi|gl|gm|gn|gp|gq|gr|gs|gt|gu|gw|gy|hk|hm|hn|hr|ht|hu|id|ie|"
    "il|im|in|io|iq|ir|is|it|je|jm|jo|jp|ke|kg|kh|ki|km|kn|kp|kr|kw|ky|kz|la|lb|lc|li|lk|lr|ls|lt|lu|lv|"
    "ly|ma|mc|md|me|mg|mh|mk|ml|mm|mn|mo|mp|mq|mr|ms|mt|mu|mv|mw|mx|my|mz|na|nc|ne|nf|ng|ni|nl|no|np|nr|"
    "nu|nz|om|pa|pe|pf|pg|ph|pk|pl|pm|pn|pr|ps|pt|pw|py|qa|re|ro|rs|ru|rw|sa|sb|sc|sd|se|sg|sh|si|sk|sl|"
    "sm|sn|so|sr|ss|st|sv|sx|sy|sz|tc|td|tf|tg|th|tj|tk|tl|tm|tn|to|tr|tt|tv|tw|tz|ua|ug|uk|us|uy|uz|va|"
    "vc|ve|vg|vi|vn|vu|wf|ws|ye|yt|za|zm|zw");

// Alternatives in the order they are tried at one position: an address with a scheme, an e-mail
// address (before the bare domain it contains), "www.", a bare domain. Parts that may fail after a long
// run are bounded by what a real address allows (a scheme, a mailbox name, a domain label), so a search
// that fails at one position never reads far ahead: over a whole text, the search is linear.
const QRegularExpression& linkPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\w@.-])(?:)"
                       R"([a-z][a-z0-9+.-]{0,31}://[^\s<>"]+)"
                       R"(|mailto:[^\s<>"]+)"
                       R"(|[\w.%+-]{1,64}@(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\.)+[a-z]{2,63}(?![\w-]))"
                       R"(|www\.[^\s<>"]+)"
                       R"(|(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\.)+(?:%1)(?![\w-])(?::\d{1,5})?(?:/[^\s<>"]*)?)"
                       R"())")
            .arg(kTopLevelDomains),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Street words of addresses written number first ("1600 Amphitheatre Parkway").
const QString kStreetWords = QStringLiteral(
    "Street|St|Avenue|Ave|Road|Rd|Boulevard|Blvd|Lane|Ln|Drive|Dr|Way|Court|Ct|Place|Pl|Square|Sq|"
    "Terrace|Parkway|Pkwy|Highway|Hwy|Circle|Cir|Close|Crescent|Row|Walk");

// Words of an address are bounded as the parts of a link are.
const QRegularExpression& addressPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(
            // number, street name and street word, then an optional unit, town and postcode
            R"((?<![\w-])\d{1,6}[A-Za-z]?(?:[ \t]+[A-Z][\p{L}'.-]{0,39}){1,5}?[ \t]+(?:%1)\b\.?)"
            R"((?:,?[ \t]+(?:Apt|Suite|Unit|#)\.?[ \t]*\w{1,10})?)"
            R"((?:,[ \t]*\p{Lu}[\p{L}'.-]{0,39}(?![\p{L}\d])(?:[ \t]+\p{Lu}[\p{L}'.-]{0,39}(?![\p{L}\d])){0,3}){0,2})"
            R"((?:,?[ \t]+(?:[A-Z]{2}[ \t]+\d{5}(?:-\d{4})?|\d{5}(?:-\d{4})?|[A-Z]{1,2}\d[A-Z\d]?[ \t]+\d[A-Z]{2}))?)"
            // street name ending in a street word, then the number: "Hauptstraße 5, 10115 Berlin"
            R"(|(?<![\w-])\p{Lu}[\p{L}.-]{0,39}(?:straße|strasse|str\.|gasse|weg|platz|allee|ring|damm|ufer|gracht|laan|straat|vej|gatan|gata|veien))"
            R"([ \t]+\d{1,4}[a-z]?(?:,[ \t]*(?:[A-Z]{1,2}-)?\d{4,5}[ \t]+\p{Lu}[\p{L}-]{0,39}(?:[ \t]+\p{Lu}[\p{L}-]{0,39})?)?)"
            // number, street word in lower case, name, then postcode and town: "12 rue de la Paix, 75002 Paris"
            R"(|(?<![\w-])\d{1,4},?[ \t]+(?:rue|avenue|boulevard|bd|place|chemin|allée|quai|via|viale|piazza|calle|avenida|plaza|rua))"
            R"([ \t]+[\p{L}' .-]{1,80}?,[ \t]*\d{4,5}[ \t]+\p{Lu}[\p{L}-]{0,39}(?:[ \t]+\p{Lu}[\p{L}-]{0,39})?)")
            .arg(kStreetWords),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Punctuation that ends a sentence rather than a link, and closing brackets that were not opened
// inside the link. The brackets are counted once, not again for each character dropped.
QString trimLinkEnd(QString link)
{
    static const QString trailing = QStringLiteral(".,;:!?'\"");
    struct Pair {
        QChar open;
        QChar close;
        qsizetype unopened; // closing brackets beyond the opening ones
    };
    Pair brackets[] = {{u'(', u')', 0}, {u'[', u']', 0}, {u'{', u'}', 0}};
    for (Pair& pair : brackets)
        pair.unopened = link.count(pair.close) - link.count(pair.open);
    qsizetype end = link.size();
    for (bool trimmed = true; trimmed && end > 0;) {
        trimmed = false;
        const QChar last = link[end - 1];
        if (trailing.contains(last)) {
            --end;
            trimmed = true;
            continue;
        }
        for (Pair& pair : brackets) {
            if (last == pair.close && pair.unopened > 0) {
                --end;
                --pair.unopened;
                trimmed = true;
                break;
            }
        }
    }
    link.truncate(end);
    return link;
}

// Trimming can leave only the start of a link ("http://", "www").
bool isWholeLink(const QString& link)
{
    return !link.endsWith(u':') && !link.endsWith(QStringLiteral("://"))
        && link.compare(QStringLiteral("www"), Qt::CaseInsensitive) != 0;
}

} // namespace

DetectedData detectLinksAndAddress(const QString& text)
{
    DetectedData detected;
    QSet<QString> seen;
    for (auto it = linkPattern().globalMatch(text); it.hasNext();) {
        const QString link = trimLinkEnd(it.next().captured());
        if (isWholeLink(link) && !seen.contains(link)) {
            seen.insert(link);
            detected.links.append(link);
        }
    }
    for (auto it = addressPattern().globalMatch(text); it.hasNext();)
        detected.address = it.next().captured();
    return detected;
}
