// The least a program can do to show a bar when text is selected: one override-redirect window,
// created once, mapped next to the pointer each time the PRIMARY selection gets a new owner.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <cstdio>
#include <unistd.h>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    int fixesEvent = 0;
    int fixesError = 0;
    if (!XFixesQueryExtension(display, &fixesEvent, &fixesError)) {
        std::fprintf(stderr, "no XFixes\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window bar = XCreateWindow(display, root, 0, 0, 160, 28, 1, CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWBackPixel, &attributes);
    // Lets a measuring tool tell this window's map from others'.
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, bar, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XFixesSelectSelectionInput(display, root, XA_PRIMARY, XFixesSetSelectionOwnerNotifyMask);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != fixesEvent + XFixesSelectionNotify)
            continue;
        XUnmapWindow(display, bar);
        if (reinterpret_cast<XFixesSelectionNotifyEvent*>(&event)->owner == None)
            continue;
        Window rootReturn = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned int mask = 0;
        XQueryPointer(display, root, &rootReturn, &child, &x, &y, &windowX, &windowY, &mask);
        XMoveWindow(display, bar, x + 8, y - 44);
        XMapRaised(display, bar);
        XFlush(display);
    }
}
