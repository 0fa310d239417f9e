#include "actions/PluginCommand.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

#include <algorithm>
#include <climits>

#include <unistd.h>

namespace {

const QString kSearchPathPrefix = QStringLiteral("/opt/homebrew/bin:/opt/homebrew/sbin:");

bool isExecutableFile(const QString& path)
{
    return QFileInfo(path).isFile() && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

// Bytes cut at a limit may end inside a character: that character is dropped, not taken for an error.
std::optional<QString> strictUtf8(const QByteArray& bytes, bool cut)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           cut ? QStringDecoder::Flag::ConvertInitialBom
                               : QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// How often a running child's output is taken in and measured.
constexpr std::chrono::milliseconds kReadSlice{20};

int milliseconds(std::chrono::milliseconds duration)
{
    return static_cast<int>(std::min<std::chrono::milliseconds::rep>(duration.count(), INT_MAX));
}

} // namespace

std::optional<QString> pluginSearchPath()
{
    if (!qEnvironmentVariableIsSet("PATH"))
        return std::nullopt;
    return kSearchPathPrefix + qEnvironmentVariable("PATH");
}

std::optional<QString> resolveExecutable(const QString& command, const std::optional<QString>& directory,
                                         const std::optional<QString>& searchPath)
{
    if (command.isEmpty())
        return std::nullopt;
    const QString asPath = QFileInfo(command).absoluteFilePath();
    if (isExecutableFile(asPath))
        return asPath;
    if (directory && !directory->isEmpty()) {
        const QString inDirectory = QDir(*directory).absoluteFilePath(command);
        if (isExecutableFile(inDirectory))
            return inDirectory;
    }
    if (searchPath) {
        for (const QString& folder : searchPath->split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            const QString candidate = QDir(folder).absoluteFilePath(command);
            if (isExecutableFile(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

PluginCommandRun runPluginCommand(const QString& directory, const QString& command, const QStringList& arguments,
                                  const QMap<QString, QString>& environment, const PluginCommandLimits& limits)
{
    const std::optional<QString> searchPath = pluginSearchPath();
    const std::optional<QString> executable = resolveExecutable(command, directory, searchPath);
    if (!executable)
        return {QStringLiteral("The command \"%1\" was not found.").arg(command), std::nullopt};

    QProcessEnvironment childEnvironment; // empty: nothing of the application's own is passed on
    for (auto entry = environment.cbegin(); entry != environment.cend(); ++entry)
        childEnvironment.insert(entry.key(), entry.value());
    childEnvironment.remove(QStringLiteral("PATH"));
    if (searchPath)
        childEnvironment.insert(QStringLiteral("PATH"), *searchPath);

    QProcess process;
    process.setProgram(*executable);
    process.setArguments(arguments);
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    process.setProcessEnvironment(childEnvironment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        return {process.errorString(), std::nullopt};

    // Read as it comes, so that a child writing without end is stopped at the limit, not at the time
    // limit with all it wrote held.
    QByteArray output;
    QByteArray errors;
    const auto takeWritten = [&] {
        output += process.readAllStandardOutput();
        errors += process.readAllStandardError();
        return output.size() + errors.size() > limits.outputLimit;
    };
    const QDeadlineTimer deadline(limits.timeLimit);
    bool cut = false;
    const auto slice = [&] {
        return std::min(kReadSlice,
                        std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
    };
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(milliseconds(slice()))) {
        cut = takeWritten();
        if (cut || deadline.hasExpired())
            break;
    }
    if (process.state() != QProcess::NotRunning) {
        if (cut) {
            process.kill();
        } else {
            process.terminate();
            if (!process.waitForFinished(milliseconds(limits.terminationGrace)))
                process.kill();
        }
        process.waitForFinished(-1);
    }
    cut = takeWritten() || cut;
    const QByteArray written = output + errors;
    return {std::nullopt, strictUtf8(written.first(std::min(written.size(), limits.outputLimit)), cut)};
}
