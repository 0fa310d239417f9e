#include "shared/SettingsStore.h"

#include "base/AtomicFileWrite.h"
#include "base/FileChangeWatch.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "shared/SettingsFileReading.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QThread>

#include <sys/stat.h>

#include <cerrno>

namespace {

// Tries at a write that another writer keeps overtaking before it is given up.
constexpr int kWriteAttempts = 3;

// Why a write was refused while the file cannot be read; the same words each time, so it is said once.
QString unreadableFailure(const QString& reason)
{
    return QStringLiteral("it could not be read: ") + reason;
}

} // namespace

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

QString SettingsStore::readFailure() const
{
    refreshIfChanged();
    QMutexLocker lock(&m_mutex);
    return m_unreadable;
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
    QStringList changed;
    {
        QMutexLocker lock(&m_mutex);
        changed = change(name, value);
    }
    announce(changed);
}

void SettingsStore::remove(const QString& name)
{
    QStringList changed;
    {
        QMutexLocker lock(&m_mutex);
        changed = change(name, std::nullopt);
    }
    announce(changed);
}

// Called with the mutex held. A file another writer changed while ours was being written (an editor
// saving) is left as it made it: the change is made again on what it holds now.
QStringList SettingsStore::change(const QString& name, const std::optional<QJsonValue>& value)
{
    QStringList changed;
    const auto note = [&changed](const QStringList& names) {
        for (const QString& each : names) {
            if (!changed.contains(each))
                changed.append(each);
        }
    };
    note(takeInChanges(true));
    if (value ? m_values.contains(name) && m_values.value(name) == *value : !m_values.contains(name))
        return changed;
    for (int attempt = 1;; ++attempt) {
        if (value)
            m_values.insert(name, *value);
        else
            m_values.remove(name);
        note({name});
        if (writeFile(m_values, attempt == kWriteAttempts) != Written::Overtaken)
            return changed;
        note(takeInChanges(true));
    }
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
        changed = takeInChanges(false);
    }
    announce(changed);
}

// Called with the mutex held. Before a write (`beforeWrite`) the file itself is looked at too, and a
// file that could not be read is tried again: what was never read must not be written over.
QStringList SettingsStore::takeInChanges(bool beforeWrite) const
{
    const bool changedOnDisk = beforeWrite ? m_watch->takeChangedLooking() : m_watch->takeChanged();
    if (!changedOnDisk && !(beforeWrite && !m_unreadable.isEmpty()))
        return {};
    QStringList changed;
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
    return changed;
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

// Called with the mutex held. A file that cannot be read is left as it is, and nothing is written
// over it until it can be: at start-up the defaults apply, later the values held stay.
QJsonObject SettingsStore::readFile(bool startUp) const
{
    const SettingsFileReading reading = readSettingsFile(m_filePath);
    // Found empty at start-up, a file was made empty by hand (touched, say) rather than caught halfway
    // through a save: it is taken for none, as the first start it stands for.
    if (reading.failure.isEmpty() || (startUp && reading.empty)) {
        m_unreadable.clear();
        return reading.values;
    }
    cannotRead(reading.failure, startUp);
    return startUp ? QJsonObject() : m_values;
}

// Called with the mutex held. Logged and told once while the same reason lasts, for the refused
// writes too: each of them tries the file again.
void SettingsStore::cannotRead(const QString& reason, bool startUp) const
{
    if (reason == m_unreadable)
        return;
    m_unreadable = reason;
    m_writeFailure = unreadableFailure(reason);
    logWarning(QStringLiteral("Could not read settings file ") + m_filePath + QStringLiteral(": ") + reason
               + (startUp ? QStringLiteral("; using defaults and leaving the file as it is")
                          : QStringLiteral("; keeping the values held and leaving the file as it is")));
    // At start-up no one listens yet: the owner asks readFailure().
    if (startUp)
        return;
    auto* self = const_cast<SettingsStore*>(this);
    QMetaObject::invokeMethod(
        self, [self, reason] { emit self->readFailed(reason); }, Qt::QueuedConnection);
}

// Called with the mutex held. Overtaken, the file is left to the writer that changed it since the
// last look, unless this is the last try, which is told as a failure.
SettingsStore::Written SettingsStore::writeFile(const QJsonObject& values, bool lastTry) const
{
    if (!m_unreadable.isEmpty()) {
        reportWriteFailure(unreadableFailure(m_unreadable));
        return Written::Failed;
    }
    // It may hold the service key: the file and its folder are the user's alone, even after a hand edit.
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (::chmod(QFile::encodeName(folder).constData(), 0700) == 0) {
        m_privateFailure.clear();
    } else {
        const QString reason = qt_error_string(errno);
        if (reason != m_privateFailure) // once while it lasts, not at every write
            logWarning(QStringLiteral("Could not make the settings folder ") + folder + QStringLiteral(" private: ")
                       + reason);
        m_privateFailure = reason;
    }
    const GuardedFileWrite written = writeFileUnlessChanged(
        m_filePath, QJsonDocument(values).toJson(QJsonDocument::Indented),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner, [this] { return m_watch->changedSinceLook(); });
    if (!written.failure) {
        m_writeFailure.clear();
        return Written::Yes;
    }
    if (written.gaveWay && !lastTry)
        return Written::Overtaken;
    reportWriteFailure(*written.failure);
    return Written::Failed;
}

// Called with the mutex held. Logged once while the same failure lasts; every refused change is
// announced.
void SettingsStore::reportWriteFailure(const QString& reason) const
{
    if (reason != m_writeFailure)
        logWarning(QStringLiteral("Could not write settings file ") + m_filePath + QStringLiteral(": ") + reason);
    m_writeFailure = reason;
    auto* self = const_cast<SettingsStore*>(this);
    QMetaObject::invokeMethod(
        self, [self, reason] { emit self->writeFailed(reason); }, Qt::QueuedConnection);
}
