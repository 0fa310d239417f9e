#pragma once

#include <QPluginLoader>
#include <QString>

#include <mutex>

// A plug-in module of the program: a part that links libraries an idle program does not need, so
// that they are mapped only once the part is first used. It lies beside the program where it was
// built, and in the program's own library folder once installed. Loaded by the first call of
// instance() on any thread and kept for the rest of the run. A module carries the identity of its
// build in its metadata ("build"): one of another build, as after an upgrade while the program runs,
// is refused before it is loaded, since the two may not agree on the layout of what they share.
class PluginModule {
public:
    // `fileName`: the module's file name, without a folder; `build`: the identity of the program's
    // build (programBuild()).
    PluginModule(QString fileName, QString build);

    // Where the module is looked for: beside the program, else the installed folder.
    static QString path(const QString& fileName);

    // Why the module that `loader` names must not be loaded into a program of `build`; empty when
    // it may be tried. Reads the module's metadata without loading it.
    static QString refusal(const QPluginLoader& loader, const QString& build);

    // The module's plug-in object as `Interface`; none when it is not such a plug-in, is of another
    // build or cannot be loaded, which one log line tells with the module's name and the reason.
    template <class Interface>
    Interface* instance()
    {
        return qobject_cast<Interface*>(object());
    }

private:
    QObject* object();

    QString m_fileName;
    QString m_build;
    std::once_flag m_loaded;
    QPluginLoader m_loader;
    QObject* m_object = nullptr;
};
