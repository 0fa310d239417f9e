/*
 * Builds MP3 test files by running sox to synthesise a WAV file and then lame to encode it, both
 * as external processes. run waits up to 60 s for each process. A timeout, crash or nonzero exit
 * adds a non-fatal test failure with the tool's stderr and error string. On any failure makeMp3
 * returns an empty string, so callers get an empty path rather than an aborted test.
 */
#include "Mp3Fixture.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString()
                      << process.errorString().toStdString();
        return false;
    }
    return true;
}
} // namespace

QString makeMp3(const QString& folder, const QString& name, const QStringList& soxEffects)
{
    const QString wav = QDir(folder).filePath(name + QStringLiteral(".wav"));
    const QString mp3 = QDir(folder).filePath(name);
    // -n gives sox a null input; the file is 44.1 kHz, mono, 16 bit. The effects follow the output
    // path, where sox expects them.
    const QStringList soxArguments = QStringList{QStringLiteral("-n"),    QStringLiteral("-r"),
                                                 QStringLiteral("44100"), QStringLiteral("-c"),
                                                 QStringLiteral("1"),     QStringLiteral("-b"),
                                                 QStringLiteral("16"),    wav}
        + soxEffects;
    if (!run(QStringLiteral("sox"), soxArguments))
        return {};
    if (!run(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("64"), wav, mp3}))
        return {};
    // The WAV file is removed only after both tools succeed.
    QFile::remove(wav);
    return mp3;
}

QString makeToneMp3(const QString& folder, const QString& name, double seconds)
{
    return makeMp3(folder, name,
                   {QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440"),
                    QStringLiteral("vol"), QStringLiteral("0.5")});
}
