#include "app/QuitOnSignal.h"
#include "shared/SettingsStore.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuillmothAI"));
    QApplication::setQuitOnLastWindowClosed(false);
    quitOnTerminationSignals();

    SettingsStore::shared();
    return QApplication::exec();
}
