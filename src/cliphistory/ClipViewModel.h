#pragma once

#include "cliphistory/ClipHistoryData.h"

#include <QObject>

#include <memory>

// The clipboard-history record a view shows as selected; none at first.
class ClipViewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::shared_ptr<ClipHistoryData> selectedItem() const { return m_selectedItem; }
    void setSelectedItem(std::shared_ptr<ClipHistoryData> item);

signals:
    void selectedItemChanged();

private:
    std::shared_ptr<ClipHistoryData> m_selectedItem;
};
