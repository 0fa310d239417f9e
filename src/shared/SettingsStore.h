#pragma once

#include "shared/SettingKey.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class FileChangeWatch;
class QSocketNotifier;

// The user-defaults database: one JSON document, written atomically on every change and re-read when
// it is changed from outside, a change made since the last read always taken in before a write. A
// file that cannot be read (not valid JSON, empty, not a regular file, too large, or not even to be
// looked at) is never written over nor moved, and is read again when it changes. A link stays a link:
// what it leads to is written, and made by the first write when it does not exist yet. Defaults live
// in a registration domain that is never written to disk.
// Safe to read from any thread; change signals are delivered on the store's own thread.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    explicit SettingsStore(const QString& filePath, QObject* parent = nullptr);
    ~SettingsStore() override;

    // The user's settings file: $XDG_CONFIG_HOME/QuillmothAI/settings.json.
    static QString userFile();

    QString filePath() const { return m_filePath; }
    // Why the file, which is there, cannot be read (looked at again when it changed); empty when it
    // can, or when there is none.
    QString readFailure() const;

    // Raw access by stored name: the stored value, else the registered default, else undefined.
    QJsonValue value(const QString& name) const;
    bool contains(const QString& name) const; // a value is stored (defaults do not count)
    void setValue(const QString& name, const QJsonValue& value);
    void remove(const QString& name);
    void registerDefault(const QString& name, const QJsonValue& value);

    // Plain list settings ("ExcludedApps", "pinnedActions", "actionOrder"); a non-list reads as empty.
    QStringList stringList(const QString& name) const;
    void setStringList(const QString& name, const QStringList& list);

    // Typed access. A stored value of the wrong kind reads as the key's default and is left alone.
    template <typename T>
    T get(const SettingKey<T>& key) const
    {
        declare(key);
        const std::optional<T> stored = SettingBridge<T>::deserialize(value(key.name));
        return stored ? *stored : key.defaultValue;
    }

    template <typename T>
    void set(const SettingKey<T>& key, const T& newValue)
    {
        declare(key);
        setValue(key.name, SettingBridge<T>::serialize(newValue));
    }

    // Calls `onChange` with the new value after every change of `key`, until `context` is destroyed.
    template <typename T>
    QMetaObject::Connection observe(const SettingKey<T>& key, QObject* context, std::function<void(T)> onChange)
    {
        declare(key);
        return connect(this, &SettingsStore::valueChanged, context, [this, key, onChange](const QString& name) {
            if (name == key.name)
                onChange(get(key));
        });
    }

signals:
    void valueChanged(const QString& name);
    // A change could not be written (the file on disk keeps what it had; the store holds the change),
    // a file that cannot be read among the reasons. Once per refused change, though logged once while
    // the same reason lasts. Delivered on the store's thread.
    void writeFailed(const QString& reason);
    // The file became one that cannot be read, for this reason (as readFailure() tells): once while the
    // same reason lasts; not for the look made at construction. Delivered on the store's thread.
    void readFailed(const QString& reason);

private:
    template <typename T>
    void declare(const SettingKey<T>& key) const
    {
        QMutexLocker lock(&m_mutex);
        if (m_declared.contains(key.name))
            return;
        m_declared.insert(key.name);
        m_defaults.insert(key.name, SettingBridge<T>::serialize(key.defaultValue));
    }

    // Re-reads the file when it changed since the last look; announces the keys that changed.
    void refreshIfChanged() const;
    QStringList takeInChanges(bool beforeWrite) const;
    QJsonObject readFile(bool startUp) const;
    void cannotRead(const QString& reason, bool startUp) const;
    QStringList change(const QString& name, const std::optional<QJsonValue>& value);
    enum class Written { Yes, Failed, Overtaken };
    Written writeFile(const QJsonObject& values, bool lastTry) const;
    void reportWriteFailure(const QString& reason) const;
    void announce(const QStringList& names) const;

    QString m_filePath;
    mutable QMutex m_mutex;
    mutable QJsonObject m_values;
    mutable QJsonObject m_defaults;
    mutable QSet<QString> m_declared;
    // Why the file, which exists or cannot be looked at, could not be read at the last try; empty
    // when it could.
    mutable QString m_unreadable;
    // Why the last write failed, as logged; empty after one that did not.
    mutable QString m_writeFailure;
    // Why the folder could not be made private at the last write, as logged; empty when it could.
    mutable QString m_privateFailure;
    std::unique_ptr<FileChangeWatch> m_watch;
    QSocketNotifier* m_notifier = nullptr;
};
