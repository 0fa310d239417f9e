#include "actions/PluginCommand.h"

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

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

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

    if (!process.waitForFinished(milliseconds(limits.timeLimit))) {
        process.terminate();
        if (!process.waitForFinished(milliseconds(limits.terminationGrace))) {
            process.kill();
            process.waitForFinished(-1);
        }
    }
    return {std::nullopt, strictUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}
