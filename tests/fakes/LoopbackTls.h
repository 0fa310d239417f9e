#pragma once

#include <QSslConfiguration>

// The tests' own certificate (localhost and 127.0.0.1), for a FakeOpenAIServer over TLS.
QSslConfiguration loopbackServerTls();

// Makes every connection of this process trust that certificate.
void trustLoopbackCertificate();
