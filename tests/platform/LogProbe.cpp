// A separate process for the output test: writes one line with logInfo() as the program does, and
// one message of a category of Qt's, so the test reads exactly what reaches stderr.
#include "platform/Log.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(probeCategory, "qt.probe")

int main(int argc, char* argv[])
{
    writeLogLinesWithoutCategory();
    QCoreApplication app(argc, argv);
    logInfo(QStringLiteral("Couldn't restore the clipboard"));
    qCWarning(probeCategory) << "a message of Qt's";
    return 0;
}
