#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class ClipHistoryItem;

// One copied text of the clipboard history, with the clipboard items it was made of, in order.
// Made and stored by a ClipHistoryContainer; identified by object identity.
class ClipHistoryData : public std::enable_shared_from_this<ClipHistoryData> {
public:
    static const QString entityName;

    QString application; // the application the text was copied from
    QDateTime firstCopiedAt;
    QDateTime lastCopiedAt;
    QString md5;
    qint32 numberOfCopies = 0;
    QString plainText;
    QString url;

    const QList<std::shared_ptr<ClipHistoryItem>>& items() const { return m_items; }
    // Appends `item` and makes this record its `refer`; an item of another record leaves that one.
    void addToItems(std::shared_ptr<ClipHistoryItem> item);
    // The item stays in the store on its own, without a record.
    void removeFromItems(std::shared_ptr<ClipHistoryItem> item);

private:
    friend class ClipHistoryContainer;
    ClipHistoryData() = default;

    QList<std::shared_ptr<ClipHistoryItem>> m_items;
    qint64 m_rowId = 0; // 0 until first saved
};
