#pragma once

// Adds the certificate authorities named by SSL_CERT_FILE (a PEM file) and SSL_CERT_DIR (folders of
// PEM files, separated by ":") to those trusted by every connection, as OpenSSL's own tools honour
// them; Qt does not by itself. Called once at start-up, before the first request.
void trustCertificatesFromEnvironment();
