#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class ClipHistoryData;
class ClipHistoryItem;
class SqliteDatabase;
class SqliteStatement;

// The clipboard-history store: an SQLite file with one table per entity ("ClipHistoryData",
// "ClipHistoryItem"), and the objects made or fetched through it. A fetch gives the same object for
// the same stored row; save() writes every one of them. GUI thread only.
class ClipHistoryContainer {
public:
    explicit ClipHistoryContainer(QString storePath);
    ~ClipHistoryContainer();

    // Opens the store file, creating it and its tables when new; false, with the reason, when it
    // cannot be opened or is not a store of this kind.
    bool loadPersistentStores(QString* error);
    bool isLoaded() const { return m_database != nullptr; }
    QString storePath() const { return m_storePath; }

    // New objects, stored at the next save().
    std::shared_ptr<ClipHistoryData> newClipHistoryData();
    std::shared_ptr<ClipHistoryItem> newClipHistoryItem();

    // Every stored record in the order they were first saved, each with its items in order.
    std::optional<QList<std::shared_ptr<ClipHistoryData>>> fetchClipHistoryData(QString* error);
    // Every stored item, those of a record in the record's order.
    std::optional<QList<std::shared_ptr<ClipHistoryItem>>> fetchClipHistoryItems(QString* error);

    // Writes every object made or fetched, in one transaction: all of it or, on failure, nothing.
    bool save(QString* error);

private:
    bool createTables(QString* error);
    std::shared_ptr<ClipHistoryData> registeredData(qint64 rowId) const;
    std::shared_ptr<ClipHistoryItem> registeredItem(qint64 rowId) const;
    // The object of an item row read as (id, data, type): the one in memory for that row, else a new one.
    std::shared_ptr<ClipHistoryItem> fetchedItem(const SqliteStatement& row);
    bool fetchItemsOf(const std::shared_ptr<ClipHistoryData>& record, QString* error);
    bool saveData(ClipHistoryData& record, QString* error);
    bool saveItem(ClipHistoryItem& item, qint64 refer, int position, QString* error);
    // Inserts the row when `rowId` is 0 (and sets it), else updates it; `values` go with `fields`.
    bool saveRow(const QString& table, const QStringList& fields, const QVariantList& values, qint64& rowId,
                 QString* error);
    bool notLoaded(QString* error) const;

    QString m_storePath;
    std::unique_ptr<SqliteDatabase> m_database;
    QList<std::shared_ptr<ClipHistoryData>> m_data;
    QList<std::shared_ptr<ClipHistoryItem>> m_items;
    QList<qint64*> m_unsavedRows; // rows given to new objects by the save under way
};
