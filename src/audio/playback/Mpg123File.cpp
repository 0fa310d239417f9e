/*
 * Wraps a libmpg123 handle that decodes from a QFile's descriptor. open() builds the file step by
 * step and returns none on the first failure; the half-built object is then destroyed, which
 * releases any handle it made. After open(), read() gives whole sample frames in the requested
 * layout, and seek() moves by frame.
 */
#include "audio/playback/Mpg123File.h"

#include <mpg123.h>

#include <cstdio>

namespace {
QString decoderError(mpg123_handle* handle)
{
    return QString::fromUtf8(mpg123_strerror(handle));
}
} // namespace

std::unique_ptr<Mpg123File> Mpg123File::open(const QString& path, Output output, QString* error)
{
    std::unique_ptr<Mpg123File> file(new Mpg123File);
    file->m_file.setFileName(path);
    if (!file->m_file.open(QIODevice::ReadOnly)) {
        *error = file->m_file.errorString();
        return nullptr;
    }

    int code = MPG123_OK;
    file->m_handle = mpg123_new(nullptr, &code);
    if (!file->m_handle) {
        *error = QString::fromUtf8(mpg123_plain_strerror(code));
        return nullptr;
    }
    mpg123_handle* handle = file->m_handle;
    // Stops libmpg123 from printing messages itself; errors are reported through the error text.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);

    // Accept every rate the decoder knows, but only the sample layout we asked for.
    const bool mono = output == Output::MonoFloat;
    const int encoding = mono ? MPG123_ENC_FLOAT_32 : MPG123_ENC_SIGNED_16;
    const int channelChoice = mono ? MPG123_MONO : (MPG123_MONO | MPG123_STEREO);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    // Clears every accepted format first, so only the chosen encoding and channel layout remain.
    // With mono alone allowed, libmpg123 gives one channel.
    mpg123_format_none(handle);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], channelChoice, encoding);

    long rate = 0;
    int channels = 0;
    int actualEncoding = 0;
    // mpg123_scan reads the whole file once so that the length and seeks are exact.
    if (mpg123_open_fd(handle, file->m_file.handle()) != MPG123_OK
        || mpg123_getformat(handle, &rate, &channels, &actualEncoding) != MPG123_OK
        || mpg123_scan(handle) != MPG123_OK) {
        *error = QStringLiteral("The file is not MP3 audio: ") + decoderError(handle);
        return nullptr;
    }
    const off_t frames = mpg123_length(handle);
    if (frames <= 0 || rate <= 0) {
        *error = QStringLiteral("The file holds no MP3 audio.");
        return nullptr;
    }

    file->m_rate = int(rate);
    file->m_channels = channels;
    // For example, stereo 16-bit gives 2 × 2 = 4 bytes, and mono float gives 1 × 4 = 4 bytes.
    file->m_bytesPerFrame = channels * mpg123_encsize(actualEncoding);
    file->m_frames = frames;
    return file;
}

Mpg123File::~Mpg123File()
{
    if (m_handle) {
        // Runs in the body, before the QFile member closes the descriptor the handle reads from.
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
    }
}

qint64 Mpg123File::read(char* data, qint64 maxBytes)
{
    // Rounds down to whole frames: 4099 bytes at 4 bytes a frame asks for 4096. A request smaller
    // than one frame asks for 0.
    const size_t wanted = size_t(maxBytes - maxBytes % m_bytesPerFrame);
    size_t done = 0;
    int code = MPG123_NEW_FORMAT;
    // The first read after opening announces the format once, with no data.
    while (code == MPG123_NEW_FORMAT && done == 0)
        code = mpg123_read(m_handle, reinterpret_cast<unsigned char*>(data), wanted, &done);
    // On an error or at the end, done stays 0.
    return qint64(done);
}

bool Mpg123File::seek(qint64 frame)
{
    // mpg123_seek returns the new offset, or a negative error code.
    return mpg123_seek(m_handle, off_t(frame), SEEK_SET) >= 0;
}
