#pragma once

#include <QByteArray>
#include <QList>

// One format of the clipboard's contents, exactly as its owner handed it out.
struct ClipboardFormat {
    QByteArray target; // the format's name, such as "UTF8_STRING", "text/html" or "image/png"
    QByteArray type;   // the type the owner declared for the data
    int bits = 8;      // the size of one data item: 8, 16 or 32
    QByteArray data;

    bool operator==(const ClipboardFormat&) const = default;
};

// Everything the clipboard held at one moment; `owned` false when it held nothing at all.
struct ClipboardSnapshot {
    bool owned = false;
    QList<ClipboardFormat> formats;

    bool operator==(const ClipboardSnapshot&) const = default;
};
