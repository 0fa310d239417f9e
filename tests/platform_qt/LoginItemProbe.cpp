// A separate process for the full-disk test: registers the login item under $XDG_CONFIG_HOME and
// prints the failure, if any; the exit status says whether there was one.
#include "platform/qt/XdgLoginItemService.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    XdgLoginItemService service(QStringLiteral("/opt/quillmothai/bin/quillmothai"));
    const std::optional<QString> failure = service.registerLoginItem();
    if (!failure)
        return 0;
    std::fputs(failure->toUtf8().constData(), stdout);
    return 1;
}
