#pragma once

#include <QObject>

// Whether a chat window is pinned: a pinned window stays above other windows. Not pinned at first.
class PinnedModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY pinnedChanged)
public:
    using QObject::QObject;

    bool pinned() const { return m_pinned; }
    void setPinned(bool pinned);

signals:
    void pinnedChanged(bool pinned);

private:
    bool m_pinned = false;
};
