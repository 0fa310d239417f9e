// Proves the test script's private X server: what the X11 layer relies on is there.
#include <gtest/gtest.h>

#include <cstdlib>

// Xlib's macros (None, Bool) clash with GoogleTest: include it last.
#include <X11/Xlib.h>

TEST(X11Harness, PrivateServerOffersRecordAndXTest)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr) << "the test script sets DISPLAY to its private Xvfb";
    Display* connection = XOpenDisplay(display);
    ASSERT_NE(connection, nullptr);
    int opcode = 0, event = 0, error = 0;
    EXPECT_TRUE(XQueryExtension(connection, "RECORD", &opcode, &event, &error));
    EXPECT_TRUE(XQueryExtension(connection, "XTEST", &opcode, &event, &error));
    XCloseDisplay(connection);
}
