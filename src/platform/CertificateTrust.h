#pragma once

class QUrl;

// Adds the certificate authorities named by SSL_CERT_FILE (a PEM file) and SSL_CERT_DIR (folders of
// PEM files, separated by ":") to those trusted by every connection, as OpenSSL's own tools honour
// them; Qt does not by itself.
void trustCertificatesFromEnvironment();

// The same, once per process, when `address` is the first one reached over TLS. Reading a whole
// certificate folder is slow and most sessions never need it: it waits for the first such request.
void trustCertificatesFromEnvironmentBefore(const QUrl& address);
