#pragma once

#include <QByteArray>

// `bytes` in an HTTP content encoding, as zlib writes them: "gzip", or "deflate" (a zlib stream).
QByteArray httpEncoded(const QByteArray& bytes, const char* encoding);

// `count` zero bytes in gzip, written a piece at a time: a few hundred KiB however many they are.
QByteArray gzippedZeros(qint64 count);

// A gzip stream that never ends: `opening`, then the same bytes again and again, which carry `repeated`
// each time. Each piece is flushed whole, so that what follows does not refer back to it.
struct EndlessGzip {
    QByteArray opening;
    QByteArray repeated;
};
EndlessGzip endlessGzip(const QByteArray& opening, const QByteArray& repeated);
