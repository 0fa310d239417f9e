#pragma once

#include <functional>

class QObject;
class QUrl;

// Adds the certificate authorities named by SSL_CERT_FILE (a PEM file) and SSL_CERT_DIR (folders of
// PEM files, separated by ":") to those trusted by every connection, as OpenSSL's own tools honour
// them; Qt does not by itself.
void trustCertificatesFromEnvironment();

// Once per process, on a thread of its own: readies the TLS library (which may read the system's
// certificate authorities) and trusts those of the environment. Reading a whole certificate folder
// is slow and most sessions never need it: call it when a request over TLS may soon follow. Returns
// at once; any thread.
void readCertificateTrustInBackground();

// Before the first request to `address` over TLS: waits for that reading, started long before in
// practice, or does it here when nothing started it.
void trustCertificatesFromEnvironmentBefore(const QUrl& address);

// The same without waiting, for the GUI thread: runs `then` once the reading is done (at once when it
// is, or when `address` is not reached over TLS), on the GUI thread, and not once `context` is gone.
void afterCertificateTrustFor(const QUrl& address, QObject* context, std::function<void()> then);
