/*
 * Feeds the audio sink from an Mpg123File. Each read decodes on demand, and restart() clears the
 * end mark and the delivered count.
 */
#include "audio/playback/PcmStream.h"

#include "audio/playback/Mpg123File.h"

PcmStream::PcmStream(Mpg123File& file)
    : m_file(file)
{
    // Unbuffered, so deliveredBytes counts only what the sink actually took.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void PcmStream::restart()
{
    m_delivered = 0;
    m_ended = false;
}

qint64 PcmStream::readData(char* data, qint64 maxSize)
{
    if (m_ended)
        return -1;
    const qint64 count = m_file.read(data, maxSize);
    // A zero read from a request large enough for a frame means the end. A request too small for
    // one frame returns 0 without ending the stream.
    if (count == 0 && maxSize >= m_file.bytesPerFrame()) {
        m_ended = true;
        return -1;
    }
    m_delivered += count;
    return count;
}
