/*
 * Builds compressed test data with zlib. A Deflater owns one z_stream and gathers everything
 * deflate writes, and each helper picks the flush mode for each write. httpEncoded finishes a
 * stream in one call, gzippedZeros feeds zeros a mebibyte at a time, and endlessGzip uses full
 * flushes to find a piece of gzip output that can be repeated without end.
 */
#include "support/Compression.h"

#include <cstring>
#include <zlib.h>

namespace {

class Deflater {
public:
    explicit Deflater(bool gzip)
    {
        // 15 bits of window; 16 more ask for the gzip wrapper.
        deflateInit2(&m_stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 9, Z_DEFAULT_STRATEGY);
    }
    ~Deflater() { deflateEnd(&m_stream); }

    // `flush` as zlib names it: Z_NO_FLUSH, Z_FULL_FLUSH, Z_FINISH.
    void write(const QByteArray& bytes, int flush)
    {
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        m_stream.avail_in = static_cast<uInt>(bytes.size());
        char buffer[65536];
        // deflate stops when the buffer fills, so it is called again until a call leaves room,
        // which means it had no more output to give.
        do {
            m_stream.next_out = reinterpret_cast<Bytef*>(buffer);
            m_stream.avail_out = sizeof buffer;
            deflate(&m_stream, flush);
            m_output.append(buffer, static_cast<qsizetype>(sizeof buffer - m_stream.avail_out));
        } while (m_stream.avail_out == 0);
    }
    const QByteArray& output() const { return m_output; }

private:
    z_stream m_stream{};
    QByteArray m_output;
};

} // namespace

QByteArray httpEncoded(const QByteArray& bytes, const char* encoding)
{
    Deflater deflater(std::strcmp(encoding, "gzip") == 0);
    deflater.write(bytes, Z_FINISH);
    return deflater.output();
}

QByteArray gzippedZeros(qint64 count)
{
    Deflater deflater(true);
    const QByteArray piece(1 << 20, '\0');
    // For 2.5 MiB the pieces are 1 MiB, 1 MiB and 0.5 MiB; only the last, where rest is at most
    // one piece, is written with Z_FINISH.
    for (qint64 written = 0; written < count; written += piece.size()) {
        const qint64 rest = count - written;
        deflater.write(rest > piece.size() ? piece : piece.first(rest), rest <= piece.size() ? Z_FINISH : Z_NO_FLUSH);
    }
    return deflater.output();
}

EndlessGzip endlessGzip(const QByteArray& opening, const QByteArray& repeated)
{
    Deflater deflater(true);
    // A full flush resets the compression history, so each later copy of repeated compresses
    // without looking back, and its output can be compared byte for byte.
    deflater.write(opening + repeated, Z_FULL_FLUSH);
    const qsizetype first = deflater.output().size();
    deflater.write(repeated, Z_FULL_FLUSH);
    const qsizetype second = deflater.output().size();
    deflater.write(repeated, Z_FULL_FLUSH);
    const QByteArray& output = deflater.output();
    if (output.sliced(second) != output.sliced(first, second - first))
        qFatal("zlib wrote the same piece in two ways");
    // The opening that is returned already carries the first copy of repeated.
    return {output.first(first), output.sliced(first, second - first)};
}
