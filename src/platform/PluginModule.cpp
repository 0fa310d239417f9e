/*
 * Locates a plug-in module, compares the build identity in its metadata with the program's before
 * loading it, and loads it at most once. object() uses path() to name the file and refusal() to
 * decide whether to load it. The resulting pointer, null on any failure, is kept for every later
 * call.
 */
#include "platform/PluginModule.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>

PluginModule::PluginModule(QString fileName, QString build)
    : m_fileName(std::move(fileName))
    , m_build(std::move(build))
{
}

QString PluginModule::path(const QString& fileName)
{
    const QString folder = QCoreApplication::applicationDirPath();
    // A module lying beside the program wins over the installed copy. The installed path is
    // returned even when no file is there, and the load then reports why it failed.
    const QString beside = folder + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(beside))
        return beside;
    return folder + QStringLiteral("/" QUILLMOTH_INSTALLED_MODULE_FOLDER "/") + fileName;
}

QString PluginModule::refusal(const QPluginLoader& loader, const QString& build)
{
    const QJsonObject metaData = loader.metaData();
    if (metaData.isEmpty()) // no plug-in there: loading it tells why
        return QString();
    const QString moduleBuild =
        metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("build")).toString();
    // Only an exact match lets the load go ahead. A module without a "build" value shows as
    // "unknown" in the reason.
    if (moduleBuild == build)
        return QString();
    return QStringLiteral("it is of another build (%1) than the program (%2); restart the program after an upgrade")
        .arg(moduleBuild.isEmpty() ? QStringLiteral("unknown") : moduleBuild, build);
}

QObject* PluginModule::object()
{
    // std::call_once makes threads that race on the first call wait for a single load. Later calls
    // return the cached pointer, null included, without retrying or logging again.
    std::call_once(m_loaded, [this] {
        m_loader.setFileName(path(m_fileName));
        QString why = refusal(m_loader, m_build);
        if (why.isEmpty()) {
            m_object = m_loader.instance();
            if (!m_object)
                why = m_loader.errorString();
        }
        if (!m_object)
            logCritical(QStringLiteral("The module %1 could not be loaded: %2").arg(m_fileName, why));
    });
    return m_object;
}
