#pragma once

#include <QIODevice>

class Mpg123File;

// The decoded samples of an MP3 file as a device the audio sink pulls from; decodes on demand.
class PcmStream final : public QIODevice {
public:
    explicit PcmStream(Mpg123File& file);

    // Forgets the end of the file and the count of delivered bytes, after a seek or a restart.
    void restart();

    qint64 deliveredBytes() const { return m_delivered; }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_ended; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    Mpg123File& m_file;
    qint64 m_delivered = 0;
    bool m_ended = false;
};
