#pragma once

#include <QObject>
#include <QUuid>

#include <optional>

// Remembers which row of the overflow list is under the pointer.
class StateManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<QUuid> hoveredOptionId() const { return m_hoveredOptionId; }
    void setHoveredOptionId(std::optional<QUuid> id);

signals:
    void hoveredOptionIdChanged();

private:
    std::optional<QUuid> m_hoveredOptionId;
};
