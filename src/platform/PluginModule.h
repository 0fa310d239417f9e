#pragma once

#include <QPluginLoader>
#include <QString>

#include <mutex>

// A plug-in module of the program: a part that links libraries an idle program does not need, so
// that they are mapped only once the part is first used. It lies beside the program where it was
// built, and in the program's own library folder once installed. Loaded by the first call of
// instance() on any thread and kept for the rest of the run.
class PluginModule {
public:
    // `fileName`: the module's file name, without a folder.
    explicit PluginModule(QString fileName);

    // Where the module is looked for: beside the program, else the installed folder.
    static QString path(const QString& fileName);

    // The module's plug-in object as `Interface`; none when it is not such a plug-in or cannot be
    // loaded, which one log line tells with the module's name and the reason.
    template <class Interface>
    Interface* instance()
    {
        return qobject_cast<Interface*>(object());
    }

private:
    QObject* object();

    QString m_fileName;
    std::once_flag m_loaded;
    QPluginLoader m_loader;
    QObject* m_object = nullptr;
};
