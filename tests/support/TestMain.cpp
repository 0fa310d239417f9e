#include <QApplication>
#include <gtest/gtest.h>

// Every test executable runs inside a QApplication: unit tests on the offscreen platform (set by
// CTest), X11 tests on the display the test script started.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
