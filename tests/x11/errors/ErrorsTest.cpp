// The errors of a connection with its own X11Errors stay on it; Xlib's process-wide handler, which
// the rest of the process shares, sees only the errors of other connections.
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Errors.h"

#include <gtest/gtest.h>

// Xlib last: its macros clash with other headers.
#include <X11/Xlib.h>

namespace {

int g_processWideErrors = 0;

int countError(Display*, XErrorEvent*)
{
    ++g_processWideErrors;
    return 0;
}

// Asks the server to map a window that does not exist, and waits for its answer.
void mapMissingWindow(Display* display)
{
    XMapWindow(display, 0x3fffff);
    XSync(display, False);
}

class Errors : public ::testing::Test {
protected:
    Errors()
    {
        g_processWideErrors = 0;
        m_previous = XSetErrorHandler(countError);
    }
    ~Errors() override { XSetErrorHandler(m_previous); }

private:
    XErrorHandler m_previous = nullptr;
};

TEST_F(Errors, AConnectionKeepsItsErrorsFromTheProcessWideHandler)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "runs on the test script's X server";
    {
        X11Errors errors(display);
        EXPECT_EQ(errors.lastErrorCode(), 0);
        mapMissingWindow(display);
        EXPECT_EQ(errors.lastErrorCode(), BadWindow);
        errors.clear();
        EXPECT_EQ(errors.lastErrorCode(), 0);

        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        EXPECT_FALSE(XQueryTree(display, 0x3fffff, &root, &parent, &children, &count)) << "a failed reply";
        EXPECT_EQ(errors.lastErrorCode(), BadWindow);
    }
    EXPECT_EQ(g_processWideErrors, 0);

    Display* other = XOpenDisplay(nullptr);
    mapMissingWindow(other);
    EXPECT_EQ(g_processWideErrors, 1) << "other connections still report to the process-wide handler";
    XCloseDisplay(other);
    XCloseDisplay(display);
}

TEST_F(Errors, OwnConnectionsLeaveTheProcessWideHandlerAlone)
{
    const XErrorHandler before = XSetErrorHandler(countError);
    {
        X11Connection connection;
        ASSERT_TRUE(connection.isOpen());
        mapMissingWindow(connection.display());
        EXPECT_TRUE(connection.sameClient(connection.window(), connection.window() + 1));
        EXPECT_FALSE(connection.sameClient(connection.window(), connection.root()));
    }
    EXPECT_EQ(XSetErrorHandler(before), countError) << "no handler of ours was installed";
    EXPECT_EQ(g_processWideErrors, 0);
}

} // namespace
