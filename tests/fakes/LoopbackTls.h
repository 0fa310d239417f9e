#pragma once

#include <QSslConfiguration>

// The tests' own certificate (localhost, 127.0.0.1 and service.test, a name only a test proxy
// resolves), for a FakeOpenAIServer over TLS.
QSslConfiguration loopbackServerTls();

// Names that certificate in SSL_CERT_FILE, so that every connection of this process trusts it. The
// trust is read once per process, before the first request over TLS: call it before that.
void trustLoopbackCertificate();
