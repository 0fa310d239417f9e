#pragma once

#include <QObject>

class Updater;

// Whether the updater can check for updates now, followed as it changes.
class CheckForUpdatesViewModel : public QObject {
    Q_OBJECT
public:
    explicit CheckForUpdatesViewModel(Updater& updater, QObject* parent = nullptr);

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }

signals:
    void canCheckForUpdatesChanged(bool canCheck);

private:
    bool m_canCheckForUpdates = false;
};
