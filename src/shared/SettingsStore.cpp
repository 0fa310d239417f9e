#include "shared/SettingsStore.h"

#include "base/AtomicFileWrite.h"
#include "base/FileChangeWatch.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSocketNotifier>
#include <QThread>

SettingsStore::SettingsStore(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    m_watch = std::make_unique<FileChangeWatch>(filePath);
    m_values = readFile(true);
    if (m_watch->descriptor() >= 0 && QCoreApplication::instance()) {
        m_notifier = new QSocketNotifier(m_watch->descriptor(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { refreshIfChanged(); });
    }
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::userFile()
{
    return QDir(Paths::configDirectory()).filePath(QStringLiteral("settings.json"));
}

QJsonValue SettingsStore::value(const QString& name) const
{
    refreshIfChanged();
    QMutexLocker lock(&m_mutex);
    const auto stored = m_values.constFind(name);
    if (stored != m_values.constEnd())
        return *stored;
    return m_defaults.value(name);
}

bool SettingsStore::contains(const QString& name) const
{
    refreshIfChanged();
    QMutexLocker lock(&m_mutex);
    return m_values.contains(name);
}

void SettingsStore::setValue(const QString& name, const QJsonValue& value)
{
    refreshIfChanged();
    {
        QMutexLocker lock(&m_mutex);
        if (m_values.contains(name) && m_values.value(name) == value)
            return;
        m_values.insert(name, value);
        writeFile(m_values);
    }
    announce({name});
}

void SettingsStore::remove(const QString& name)
{
    refreshIfChanged();
    {
        QMutexLocker lock(&m_mutex);
        if (!m_values.contains(name))
            return;
        m_values.remove(name);
        writeFile(m_values);
    }
    announce({name});
}

void SettingsStore::registerDefault(const QString& name, const QJsonValue& value)
{
    QMutexLocker lock(&m_mutex);
    m_defaults.insert(name, value);
}

QStringList SettingsStore::stringList(const QString& name) const
{
    const QJsonValue stored = value(name);
    QStringList list;
    if (!stored.isArray())
        return list;
    for (const QJsonValue& item : stored.toArray()) {
        if (item.isString())
            list.append(item.toString());
    }
    return list;
}

void SettingsStore::setStringList(const QString& name, const QStringList& list)
{
    setValue(name, QJsonArray::fromStringList(list));
}

void SettingsStore::refreshIfChanged() const
{
    QStringList changed;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_watch->takeChanged())
            return;
        const QJsonObject fresh = readFile(false);
        for (auto it = fresh.constBegin(); it != fresh.constEnd(); ++it) {
            if (m_values.value(it.key()) != it.value() || !m_values.contains(it.key()))
                changed.append(it.key());
        }
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            if (!fresh.contains(it.key()))
                changed.append(it.key());
        }
        m_values = fresh;
    }
    announce(changed);
}

void SettingsStore::announce(const QStringList& names) const
{
    if (names.isEmpty())
        return;
    auto* self = const_cast<SettingsStore*>(this);
    if (QThread::currentThread() == thread()) {
        for (const QString& name : names)
            emit self->valueChanged(name);
        return;
    }
    QMetaObject::invokeMethod(
        self,
        [self, names] {
            for (const QString& name : names)
                emit self->valueChanged(name);
        },
        Qt::QueuedConnection);
}

// Called with the mutex held. A file that is not a JSON object is moved aside, never overwritten.
QJsonObject SettingsStore::readFile(bool startUp) const
{
    QFile file(m_filePath);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        logWarning(QStringLiteral("Could not read settings file ") + m_filePath + QStringLiteral(": ")
                   + file.errorString());
        return startUp ? QJsonObject() : m_values;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // An empty file holds nothing to lose at start-up; later it is more likely an outside editor
    // caught between truncating and writing, so what we hold is kept.
    if (bytes.trimmed().isEmpty())
        return startUp ? QJsonObject() : m_values;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && document.isObject())
        return document.object();

    keepAside(error.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object") : error.errorString(),
              startUp);
    if (startUp)
        return {};
    // Edited from outside into something unreadable: keep what we had, and write it back so the
    // next start still has it. The unreadable file stays beside it.
    writeFile(m_values);
    return m_values;
}

void SettingsStore::keepAside(const QString& reason, bool startUp) const
{
    const QString aside = m_filePath + QStringLiteral(".invalid-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (QFile::rename(m_filePath, aside))
        logWarning(
            QStringLiteral("Settings file is not valid (") + reason + QStringLiteral("); kept as ") + aside
            + (startUp ? QStringLiteral(" and using defaults") : QStringLiteral(" and keeping the values held")));
    else
        logWarning(QStringLiteral("Settings file is not valid (") + reason
                   + QStringLiteral(") and could not be moved aside"));
}

bool SettingsStore::writeFile(const QJsonObject& values) const
{
    // It may hold the service key: the file and its folder are the user's alone, even after a hand edit.
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        logWarning(QStringLiteral("Could not make the settings folder ") + folder + QStringLiteral(" private"));
    const std::optional<QString> failure = writeFileAtomically(m_filePath,
                                                               QJsonDocument(values).toJson(QJsonDocument::Indented),
                                                               QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!failure)
        return true;
    logWarning(QStringLiteral("Could not write settings file ") + m_filePath + QStringLiteral(": ") + *failure);
    auto* self = const_cast<SettingsStore*>(this);
    QMetaObject::invokeMethod(
        self, [self, reason = *failure] { emit self->writeFailed(reason); }, Qt::QueuedConnection);
    return false;
}
