/*
 * Reads just enough of an MPEG-4 file's box tree for tests to check a recording: the file type,
 * the movie header and the first track's sample description. boxesIn splits bytes into a flat list
 * of boxes, and child takes the first box of a given type. path walks a chain of types, searching
 * each step only inside the previous body. readMp4Audio takes the brand, duration, channels and
 * rate from those boxes, and objectTypeOf pulls the object type from the sample entry's esds box.
 * Short or malformed data gives nullopt, or 0 for the object type.
 */
#include "Mp4Boxes.h"

#include <QList>
#include <QtEndian>

#include <algorithm>

namespace {

struct Box {
    QByteArray type;
    QByteArray body;
};

// The boxes that follow one another in `data`; nothing when one runs past the end.
std::optional<QList<Box>> boxesIn(const QByteArray& data)
{
    QList<Box> boxes;
    qsizetype at = 0;
    // Each box starts with a 4-byte big-endian size, counting the header, followed by a 4-byte
    // type.
    while (at + 8 <= data.size()) {
        quint64 size = qFromBigEndian<quint32>(data.constData() + at);
        qsizetype header = 8;
        // A size of 1 means a 64-bit size follows the type, giving a 16-byte header. A size of 0
        // means the box runs to the end, so a box at offset 100 in 500 bytes gets size 400.
        if (size == 1) {
            if (at + 16 > data.size())
                return std::nullopt;
            size = qFromBigEndian<quint64>(data.constData() + at + 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(data.size() - at);
        }
        // A size smaller than its own header would give a negative body length, and a larger one
        // would run past the data.
        if (size < quint64(header) || at + qsizetype(size) > data.size())
            return std::nullopt;
        boxes.append({data.mid(at + 4, 4), data.mid(at + header, qsizetype(size) - header)});
        at += qsizetype(size);
    }
    return boxes;
}

std::optional<QByteArray> child(const QByteArray& data, const QByteArray& type)
{
    const auto boxes = boxesIn(data);
    if (!boxes)
        return std::nullopt;
    for (const Box& box : *boxes) {
        if (box.type == type)
            return box.body;
    }
    return std::nullopt;
}

// Taken by value so each step can replace it with the body found, narrowing the search.
std::optional<QByteArray> path(QByteArray data, const QList<QByteArray>& types)
{
    for (const QByteArray& type : types) {
        const auto body = child(data, type);
        if (!body)
            return std::nullopt;
        data = *body;
    }
    return data;
}

// The object type in an elementary stream descriptor box: after its full-box header, the ES
// descriptor (tag 3) holds the decoder-config descriptor (tag 4), which starts with it.
int objectTypeOf(const QByteArray& esds)
{
    // Skips the full-box header: one version byte and three flag bytes.
    qsizetype at = 4;
    // Returns -1 past the end, so a truncated descriptor fails the tag checks below and gives 0.
    const auto byte = [&]() -> int { return at < esds.size() ? quint8(esds.at(at++)) : -1; };
    // A descriptor length takes one to four bytes, and a set high bit means another length byte
    // follows.
    const auto skipLength = [&] {
        for (int i = 0; i < 4; ++i) {
            if (!(byte() & 0x80))
                return;
        }
    };
    if (byte() != 0x03)
        return 0;
    skipLength();
    at += 2; // ES_ID
    // The ES descriptor's flags add optional fields: 0x80 a 2-byte dependency id, 0x40 a
    // length-prefixed URL, 0x20 a 2-byte OCR id.
    const int flags = byte();
    if (flags & 0x80)
        at += 2;
    // The max with 0 keeps a missing length byte from moving the position backwards.
    if (flags & 0x40)
        at += std::max(byte(), 0);
    if (flags & 0x20)
        at += 2;
    if (byte() != 0x04)
        return 0;
    skipLength();
    return std::max(byte(), 0);
}

} // namespace

std::optional<Mp4AudioInfo> readMp4Audio(const QByteArray& file)
{
    Mp4AudioInfo info;
    const auto ftyp = child(file, "ftyp");
    const auto mvhd = path(file, {"moov", "mvhd"});
    const auto stsd = path(file, {"moov", "trak", "mdia", "minf", "stbl", "stsd"});
    if (!ftyp || ftyp->size() < 4 || !mvhd || mvhd->size() < 32 || !stsd || stsd->size() < 8)
        return std::nullopt;
    info.majorBrand = ftyp->left(4);

    const char* header = mvhd->constData();
    const bool version1 = header[0] == 1;
    // Version 1 headers have 64-bit times, which moves the timescale to offset 20 and widens the
    // duration at 24; version 0 uses 12 and 16. A timescale of 1000 and a duration of 1500 give
    // 1.5 s.
    const quint32 timescale = qFromBigEndian<quint32>(header + (version1 ? 20 : 12));
    const quint64 duration = version1 ? qFromBigEndian<quint64>(header + 24) : qFromBigEndian<quint32>(header + 16);
    if (timescale == 0)
        return std::nullopt;
    info.duration = double(duration) / timescale;

    // The sample description: a full-box header and an entry count, then the entries.
    const auto entries = boxesIn(stsd->mid(8));
    if (!entries || entries->isEmpty() || entries->first().body.size() < 28)
        return std::nullopt;
    const Box& entry = entries->first();
    info.sampleEntry = entry.type;
    // In an audio sample entry, the channel count sits at 16 and the rate is 16.16 fixed point at
    // 24, so 44100 << 16 shifts back to 44100.
    info.channels = qFromBigEndian<quint16>(entry.body.constData() + 16);
    info.sampleRate = int(qFromBigEndian<quint32>(entry.body.constData() + 24) >> 16);
    // The entry's own child boxes start after its 28-byte fixed part.
    if (const auto esds = child(entry.body.mid(28), "esds"))
        info.objectType = objectTypeOf(*esds);
    return info;
}
