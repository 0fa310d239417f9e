#pragma once

#include <QString>

class QUrl;

// The proxy a request goes through, read from the environment as curl reads it: https_proxy or
// HTTPS_PROXY for https, http_proxy (lower case only) for http, else all_proxy or ALL_PROXY. None for
// a host that no_proxy (or NO_PROXY) names, nor for a loopback host, which no proxy reaches for us.
struct EnvironmentProxy {
    QString address;  // as the variable gives it; empty for none
    QString variable; // its name

    static EnvironmentProxy forUrl(const QUrl& url);

    // Whether the address names a scheme curl reaches proxies by (http when it names none).
    bool hasKnownScheme() const;
    // Whether the address reads as a proxy's: such a scheme, a host, perhaps a port, user information,
    // a final "/", and nothing after them.
    bool isReadable() const;
    // As a message names it: "http://proxy.example:3128 (https_proxy)", without the user name and
    // password the address may carry; an address that cannot be read is quoted as given, up to its
    // last "@".
    QString shown() const;
    // `text` (curl's words, which may quote the address whole) without the address's user name and
    // password, as they are written in it.
    QString withoutCredentials(QString text) const;
    bool carriesCredentials() const;
};
