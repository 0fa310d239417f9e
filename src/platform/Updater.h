#pragma once

#include <QObject>

// The application's software updates.
class Updater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool canCheckForUpdates() const = 0;
    // Checks with the updater's own user interface.
    virtual void checkForUpdates() = 0;

signals:
    void canCheckForUpdatesChanged(bool canCheck);
};

// Linux builds have no updater of their own (the distribution updates them): it can never check.
class NoUpdater final : public Updater {
    Q_OBJECT
public:
    using Updater::Updater;
    bool canCheckForUpdates() const override { return false; }
    void checkForUpdates() override {}
};
