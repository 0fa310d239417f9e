// The Qt application of the targets that need one, with Qt's messages silenced: the inputs are
// meant to be refused, and each refusal would be logged.
#include <QCoreApplication>

#include <cstdint>

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    qInstallMessageHandler(quiet);
    return 0;
}
