#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class ClipHistoryData;

// One clipboard item of a copied text: its content in one format. Made and stored by a
// ClipHistoryContainer; identified by object identity.
class ClipHistoryItem {
public:
    static const QString entityName;

    QByteArray data;
    QString type; // the item's format, a MIME type

    // The record the item belongs to, if any. Records hold their items; an item only points back.
    std::shared_ptr<ClipHistoryData> refer() const { return m_refer.lock(); }

private:
    friend class ClipHistoryContainer;
    friend class ClipHistoryData;
    ClipHistoryItem() = default;

    std::weak_ptr<ClipHistoryData> m_refer;
    qint64 m_rowId = 0; // 0 until first saved
};
