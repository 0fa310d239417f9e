#include "ai/network/EnvironmentProxy.h"

#include <QRegularExpression>
#include <QUrl>

#include <arpa/inet.h>
#include <array>
#include <optional>

namespace {

// An address in network order: 4 bytes for IPv4, 16 for IPv6.
struct IpAddress {
    std::array<unsigned char, 16> bytes{};
    int size = 0;
};

std::optional<IpAddress> ipAddress(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    IpAddress address;
    if (inet_pton(AF_INET, latin.constData(), address.bytes.data()) == 1)
        address.size = 4;
    else if (inet_pton(AF_INET6, latin.constData(), address.bytes.data()) == 1)
        address.size = 16;
    else
        return std::nullopt;
    return address;
}

bool isLoopback(const QString& host)
{
    if (host == QLatin1String("localhost"))
        return true;
    const std::optional<IpAddress> address = ipAddress(host);
    if (!address)
        return false;
    if (address->size == 4)
        return address->bytes[0] == 127;
    static constexpr std::array<unsigned char, 16> ipv6Loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return address->bytes == ipv6Loopback;
}

// Whether `host`, an address, lies in `entry`: an address, or a network written "address/bits".
bool inNetwork(const IpAddress& host, const QString& entry)
{
    const qsizetype slash = entry.indexOf(QLatin1Char('/'));
    const std::optional<IpAddress> network = ipAddress(slash < 0 ? entry : entry.first(slash));
    if (!network || network->size != host.size)
        return false;
    bool whole = true;
    const int bits = slash < 0 ? host.size * 8 : entry.sliced(slash + 1).toInt(&whole);
    if (!whole || bits < 0 || bits > host.size * 8)
        return false;
    for (int bit = 0; bit < bits; ++bit) {
        const unsigned char mask = 0x80 >> (bit % 8);
        if ((host.bytes[bit / 8] & mask) != (network->bytes[bit / 8] & mask))
            return false;
    }
    return true;
}

// no_proxy as curl reads it: "*" alone names every host; otherwise names separated by commas or
// spaces, each naming itself and the hosts under it (a leading dot changes nothing), and addresses
// or networks naming the addresses in them.
bool namedByNoProxy(QString host, const QString& noProxy)
{
    if (noProxy.trimmed() == QLatin1String("*"))
        return true;
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    const std::optional<IpAddress> address = ipAddress(host);
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (QString entry : noProxy.split(separators, Qt::SkipEmptyParts)) {
        if (address) {
            if (inNetwork(*address, entry))
                return true;
            continue;
        }
        if (entry.startsWith(QLatin1Char('.')))
            entry.remove(0, 1);
        if (entry.endsWith(QLatin1Char('.')))
            entry.chop(1);
        if (entry.isEmpty())
            continue;
        if (host.compare(entry, Qt::CaseInsensitive) == 0
            || (host.size() > entry.size() && host.endsWith(entry, Qt::CaseInsensitive)
                && host[host.size() - entry.size() - 1] == QLatin1Char('.')))
            return true;
    }
    return false;
}

// The first of `names` set to something, with its name; as for curl, an empty variable is unset.
EnvironmentProxy firstSet(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QString value = qEnvironmentVariable(name).trimmed();
        if (!value.isEmpty())
            return {value, QString::fromLatin1(name)};
    }
    return {};
}

// Without a scheme, curl takes the address for an HTTP proxy's.
QString withScheme(const QString& address)
{
    return address.contains(QLatin1String("://")) ? address : QStringLiteral("http://") + address;
}

QUrl proxyUrl(const QString& address)
{
    return QUrl(withScheme(address));
}

// The user information of `address` with its "@", as written: up to the last "@", wherever its parts
// were meant to end. Empty when there is none.
QString userInfo(const QString& address)
{
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    return at >= start ? address.sliced(start, at + 1 - start) : QString();
}

} // namespace

EnvironmentProxy EnvironmentProxy::forUrl(const QUrl& url)
{
    const QString host = url.host();
    if (isLoopback(host))
        return {};
    if (namedByNoProxy(host, firstSet({"no_proxy", "NO_PROXY"}).address))
        return {};
    EnvironmentProxy proxy = url.scheme() == QLatin1String("https") ? firstSet({"https_proxy", "HTTPS_PROXY"})
                                                                    : firstSet({"http_proxy"});
    if (proxy.address.isEmpty())
        proxy = firstSet({"all_proxy", "ALL_PROXY"});
    return proxy;
}

bool EnvironmentProxy::hasKnownScheme() const
{
    static const QStringList known{QStringLiteral("http"),    QStringLiteral("https"),  QStringLiteral("socks4"),
                                   QStringLiteral("socks4a"), QStringLiteral("socks5"), QStringLiteral("socks5h")};
    return known.contains(proxyUrl(address).scheme());
}

bool EnvironmentProxy::isReadable() const
{
    // An unencoded "#", "/" or "?" in a password ends the authority early: what is read then is
    // another host, or a host with a port made of the password's first characters.
    const QUrl url = proxyUrl(address);
    return url.isValid() && hasKnownScheme() && !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment()
        && (url.path().isEmpty() || url.path() == QLatin1String("/"));
}

QString EnvironmentProxy::shown() const
{
    QString where = withScheme(address);
    if (isReadable()) {
        where = QUrl(where).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemovePath);
    } else {
        where = QLatin1Char('"') + withoutCredentials(where) + QLatin1Char('"');
    }
    return where + QStringLiteral(" (") + variable + QLatin1Char(')');
}

QString EnvironmentProxy::withoutCredentials(QString text) const
{
    const QString credentials = userInfo(address);
    if (!credentials.isEmpty())
        text.replace(credentials, QString());
    return text;
}

bool EnvironmentProxy::carriesCredentials() const
{
    return !proxyUrl(address).userName().isEmpty();
}
