#pragma once

#include <QStringList>

// Collects the log lines written while it lives, our debug lines included (and still lets them
// through to stderr).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    bool contains(const QString& fragment) const;
};
