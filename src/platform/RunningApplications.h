#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// One application the user sees running.
struct RunningApplication {
    QString id; // its application identity, the one the selection capture compares
    QIcon icon;
    QString localizedName;
};

// The applications that own a window on the user's taskbar, each once, in the desktop's order.
// GUI thread.
class RunningApplications {
public:
    virtual ~RunningApplications() = default;
    virtual QList<RunningApplication> runningApplications() = 0;
};
