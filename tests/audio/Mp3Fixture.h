#pragma once

#include <QString>
#include <QStringList>

// Makes an MP3 file at test time: sox synthesises 44.1 kHz mono audio from `soxEffects` (for example
// "synth 2.5 sine 440"), lame encodes it. At 44.1 kHz lame records its padding, so the decoded length
// is exactly the synthesised one. Fails the calling test when a tool is missing.
QString makeMp3(const QString& folder, const QString& name, const QStringList& soxEffects);

// `seconds` of a 440 Hz tone at half volume.
QString makeToneMp3(const QString& folder, const QString& name, double seconds);
