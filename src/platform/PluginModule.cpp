#include "platform/PluginModule.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QFileInfo>

PluginModule::PluginModule(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QString PluginModule::path(const QString& fileName)
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString beside = folder + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(beside))
        return beside;
    return folder + QStringLiteral("/" QUILLMOTH_INSTALLED_MODULE_FOLDER "/") + fileName;
}

QObject* PluginModule::object()
{
    std::call_once(m_loaded, [this] {
        m_loader.setFileName(path(m_fileName));
        m_object = m_loader.instance();
        if (!m_object)
            logCritical(
                QStringLiteral("The module %1 could not be loaded: %2").arg(m_fileName, m_loader.errorString()));
    });
    return m_object;
}
