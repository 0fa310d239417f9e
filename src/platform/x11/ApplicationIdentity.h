#pragma once

#include <QString>

class DesktopFileIndex;

// What a top-level window tells about the application that made it.
struct WindowFacts {
    bool ownProcess = false;  // made by this process
    QString flatpakId;        // the Flatpak application id of its process
    QString gtkApplicationId; // _GTK_APPLICATION_ID
    QString windowInstance;   // WM_CLASS, first part
    QString windowClass;      // WM_CLASS, second part
};

// The application identity of a window: the desktop-file id when one can be found, else its window
// class; our own identity for our own windows.
QString applicationIdentity(const WindowFacts& facts, const DesktopFileIndex& desktopFiles);
