#pragma once

#include <openssl/types.h>

#include <functional>
#include <memory>

class QObject;
class QUrl;

// The certificate authorities a connection over TLS trusts: the system's (the bundle and folder
// libcurl was built to read) and those the environment names, SSL_CERT_FILE (a PEM file) and
// SSL_CERT_DIR (folders of PEM files, separated by ":"), as OpenSSL's own tools honour them. Reading
// them is slow and most sessions never need it, so they are read once per process, on a thread of
// their own, when a request over TLS may soon follow.

// Reads them on the calling thread, into a store of their own.
std::shared_ptr<X509_STORE> readCertificateAuthorities();

// Starts that reading once per process, and readies libcurl and the TLS library on the way. Returns
// at once; any thread.
void readCertificateTrustInBackground();

// Runs `then` on the thread of `context` once the reading is done (at once when it is, or when
// `address` is not reached over TLS), and not once `context` is gone. Starts the reading when nothing
// has.
void afterCertificateTrustFor(const QUrl& address, QObject* context, std::function<void()> then);

// Makes a TLS context of libcurl trust those authorities (CURLOPT_SSL_CTX_FUNCTION). Only once the
// reading is done.
void trustCertificateAuthorities(SSL_CTX* context);
