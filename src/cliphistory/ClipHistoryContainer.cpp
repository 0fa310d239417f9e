/*
 * Stores clipboard-history records and their items in an SQLite file, and keeps every object it
 * makes or fetches in two registries, m_data and m_items, so that one row id maps to one object.
 * loadPersistentStores must succeed first; until then every fetch and save fails through
 * notLoaded. Fetching records also reads the items of each record that is new to memory, and
 * fetching items fetches the records first. save writes the whole registry in one transaction,
 * each record before its items, and after a failure rolls back and sets the row ids given during
 * that save back to 0.
 */
#include "cliphistory/ClipHistoryContainer.h"

#include "cliphistory/ClipHistoryData.h"
#include "cliphistory/ClipHistoryItem.h"
#include "sqlite/SqliteDatabase.h"

namespace {

// Each statement runs only when its table or index is missing, so an existing store keeps its
// rows; the index covers the query by refer and position in fetchItemsOf.
const QString kSchema = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS ClipHistoryData (id INTEGER PRIMARY KEY, application TEXT, firstCopiedAt INTEGER, "
    "lastCopiedAt INTEGER, md5 TEXT, numberOfCopies INTEGER NOT NULL DEFAULT 0, plainText TEXT, url TEXT);"
    "CREATE TABLE IF NOT EXISTS ClipHistoryItem (id INTEGER PRIMARY KEY, refer INTEGER REFERENCES "
    "ClipHistoryData(id), position INTEGER, data BLOB, type TEXT);"
    "CREATE INDEX IF NOT EXISTS ClipHistoryItemByRefer ON ClipHistoryItem (refer, position);");

// The columns of each table besides its row id, in the order they are written.
const QStringList kDataFields{
    QStringLiteral("application"), QStringLiteral("firstCopiedAt"),  QStringLiteral("lastCopiedAt"),
    QStringLiteral("md5"),         QStringLiteral("numberOfCopies"), QStringLiteral("plainText"),
    QStringLiteral("url")};
const QStringList kItemFields{QStringLiteral("refer"), QStringLiteral("position"), QStringLiteral("data"),
                              QStringLiteral("type")};
// Column 0 is the row id and the fields follow in list order, from application at 1 to url at 7,
// which is how fetchClipHistoryData reads them.
const QString kDataColumns = QStringLiteral("id, ") + kDataFields.join(QStringLiteral(", "));
const QString kItemColumns = QStringLiteral("id, ") + kItemFields.join(QStringLiteral(", "));

// Dates are kept as milliseconds since 1970 (UTC); an invalid date as NULL.
QVariant storedDate(const QDateTime& date)
{
    return date.isValid() ? QVariant(date.toMSecsSinceEpoch()) : QVariant();
}

QDateTime readDate(const SqliteStatement& row, int column)
{
    // NULL reads as an invalid date, so an unset date stays unset through a save and a fetch.
    return row.isNull(column) ? QDateTime() : QDateTime::fromMSecsSinceEpoch(row.int64(column), Qt::UTC);
}

QString readText(const SqliteStatement& row, int column)
{
    return row.isNull(column) ? QString() : row.text(column);
}

} // namespace

ClipHistoryContainer::ClipHistoryContainer(QString storePath)
    : m_storePath(std::move(storePath))
{
}

// Defined here, where SqliteDatabase is a complete type, because the unique_ptr member must
// destroy it.
ClipHistoryContainer::~ClipHistoryContainer() = default;

bool ClipHistoryContainer::loadPersistentStores(QString* error)
{
    std::unique_ptr<SqliteDatabase> database = SqliteDatabase::open(m_storePath, true, error);
    if (!database)
        return false;
    // Set before createTables, which uses it, and reset on failure so that isLoaded stays false
    // for a store whose tables have other columns.
    m_database = std::move(database);
    if (!createTables(error)) {
        m_database.reset();
        return false;
    }
    return true;
}

bool ClipHistoryContainer::createTables(QString* error)
{
    // Preparing a SELECT that names a missing column fails, so the statements below are only
    // prepared and never run.
    if (!m_database->execute(kSchema, error))
        return false;
    // A file made by something else may hold tables of these names with other columns.
    return m_database->prepare(QStringLiteral("SELECT %1 FROM ClipHistoryData").arg(kDataColumns), error)
        && m_database->prepare(QStringLiteral("SELECT %1 FROM ClipHistoryItem").arg(kItemColumns), error);
}

bool ClipHistoryContainer::notLoaded(QString* error) const
{
    if (m_database)
        return false;
    if (error)
        *error = QStringLiteral("the store %1 is not loaded").arg(m_storePath);
    return true;
}

std::shared_ptr<ClipHistoryData> ClipHistoryContainer::newClipHistoryData()
{
    // Built with new because the constructor is private to this friend class; owning it through a
    // shared_ptr from the start lets addToItems use weak_from_this.
    std::shared_ptr<ClipHistoryData> record(new ClipHistoryData);
    m_data.append(record);
    return record;
}

std::shared_ptr<ClipHistoryItem> ClipHistoryContainer::newClipHistoryItem()
{
    std::shared_ptr<ClipHistoryItem> item(new ClipHistoryItem);
    m_items.append(item);
    return item;
}

std::shared_ptr<ClipHistoryData> ClipHistoryContainer::registeredData(qint64 rowId) const
{
    for (const auto& record : m_data) {
        if (record->m_rowId == rowId)
            return record;
    }
    return nullptr;
}

std::shared_ptr<ClipHistoryItem> ClipHistoryContainer::registeredItem(qint64 rowId) const
{
    for (const auto& item : m_items) {
        if (item->m_rowId == rowId)
            return item;
    }
    return nullptr;
}

std::shared_ptr<ClipHistoryItem> ClipHistoryContainer::fetchedItem(const SqliteStatement& row)
{
    // A registered item keeps its in-memory data and type, unsaved changes included; only a row
    // seen for the first time is read into a new object.
    std::shared_ptr<ClipHistoryItem> item = registeredItem(row.int64(0));
    if (!item) {
        item = newClipHistoryItem();
        item->m_rowId = row.int64(0);
        item->data = row.blob(1);
        item->type = readText(row, 2);
    }
    return item;
}

std::optional<QList<std::shared_ptr<ClipHistoryData>>> ClipHistoryContainer::fetchClipHistoryData(QString* error)
{
    if (notLoaded(error))
        return std::nullopt;
    const auto rows = m_database->prepare(
        QStringLiteral("SELECT %1 FROM ClipHistoryData ORDER BY id").arg(kDataColumns), error);
    if (!rows)
        return std::nullopt;
    QList<std::shared_ptr<ClipHistoryData>> records;
    while (rows->next()) {
        const qint64 rowId = rows->int64(0);
        // An object already in memory keeps its values, changes not yet saved included.
        std::shared_ptr<ClipHistoryData> record = registeredData(rowId);
        // Only a record new to memory has its items fetched; a registered record keeps its current
        // list.
        if (!record) {
            record = newClipHistoryData();
            record->m_rowId = rowId;
            record->application = readText(*rows, 1);
            record->firstCopiedAt = readDate(*rows, 2);
            record->lastCopiedAt = readDate(*rows, 3);
            record->md5 = readText(*rows, 4);
            record->numberOfCopies = qint32(rows->int64(5));
            record->plainText = readText(*rows, 6);
            record->url = readText(*rows, 7);
            // A failure abandons the whole fetch, but the objects made so far stay registered and
            // are written by the next save.
            if (!fetchItemsOf(record, error))
                return std::nullopt;
        }
        records.append(record);
    }
    // next() returns false both at the end of the rows and on an error; failed() tells the two
    // apart.
    if (rows->failed()) {
        if (error)
            *error = rows->error();
        return std::nullopt;
    }
    return records;
}

bool ClipHistoryContainer::fetchItemsOf(const std::shared_ptr<ClipHistoryData>& record, QString* error)
{
    const auto rows = m_database->prepare(
        QStringLiteral("SELECT id, data, type FROM ClipHistoryItem WHERE refer = ? ORDER BY position"), error);
    if (!rows)
        return false;
    rows->bind(1, record->m_rowId);
    while (rows->next()) {
        const std::shared_ptr<ClipHistoryItem> item = fetchedItem(*rows);
        // An item already on a record in memory stays there: if it was moved to record B before
        // saving, it stays with B even though its stored refer still names A.
        if (!item->refer())
            record->addToItems(item);
    }
    if (rows->failed() && error)
        *error = rows->error();
    return !rows->failed();
}

std::optional<QList<std::shared_ptr<ClipHistoryItem>>> ClipHistoryContainer::fetchClipHistoryItems(QString* error)
{
    // Items belong to their records: fetching the records brings their items in.
    if (!fetchClipHistoryData(error))
        return std::nullopt;
    // SQLite sorts a NULL refer, meaning an item without a record, before any number, so those
    // items come first; id orders the ties.
    const auto rows = m_database->prepare(
        QStringLiteral("SELECT id, data, type FROM ClipHistoryItem ORDER BY refer, position, id"), error);
    if (!rows)
        return std::nullopt;
    QList<std::shared_ptr<ClipHistoryItem>> items;
    while (rows->next()) {
        items.append(fetchedItem(*rows));
    }
    if (rows->failed()) {
        if (error)
            *error = rows->error();
        return std::nullopt;
    }
    return items;
}

bool ClipHistoryContainer::save(QString* error)
{
    if (notLoaded(error))
        return false;
    if (!m_database->execute(QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    bool saved = true;
    for (const auto& record : std::as_const(m_data)) {
        // A record is written before its items because a new record only gets the row id they
        // store as refer from its own insert; once saved is false, every later write is skipped.
        saved = saved && saveData(*record, error);
        for (int position = 0; saved && position < record->items().size(); ++position)
            saved = saveItem(*record->items().at(position), record->m_rowId, position, error);
    }
    for (const auto& item : std::as_const(m_items)) {
        // Items without a record are written with NULL refer and NULL position, which also
        // detaches in the store an item that was removed from its record.
        if (saved && !item->refer())
            saved = saveItem(*item, 0, -1, error);
    }
    if (saved && m_database->execute(QStringLiteral("COMMIT"), error)) {
        m_unsavedRows.clear();
        return true;
    }
    // Reached after a failed write or a failed COMMIT; passing nullptr keeps the first error in
    // `error`.
    m_database->execute(QStringLiteral("ROLLBACK"), nullptr);
    // The rows given to new objects are gone with the transaction: they are new again.
    for (qint64* rowId : std::as_const(m_unsavedRows))
        *rowId = 0;
    m_unsavedRows.clear();
    return false;
}

bool ClipHistoryContainer::saveData(ClipHistoryData& record, QString* error)
{
    return saveRow(QStringLiteral("ClipHistoryData"), kDataFields,
                   {record.application, storedDate(record.firstCopiedAt), storedDate(record.lastCopiedAt), record.md5,
                    record.numberOfCopies, record.plainText, record.url},
                   record.m_rowId, error);
}

bool ClipHistoryContainer::saveItem(ClipHistoryItem& item, qint64 refer, int position, QString* error)
{
    return saveRow(QStringLiteral("ClipHistoryItem"), kItemFields,
                   {refer != 0 ? QVariant(refer) : QVariant(), position >= 0 ? QVariant(position) : QVariant(),
                    item.data, item.type},
                   item.m_rowId, error);
}

bool ClipHistoryContainer::saveRow(const QString& table, const QStringList& fields, const QVariantList& values,
                                   qint64& rowId, QString* error)
{
    // For items, for example, an insert reads INSERT INTO ClipHistoryItem (refer, position, data,
    // type, id) VALUES (?, ?, ?, ?, NULL), where the NULL id lets SQLite choose the row id. An
    // update reads UPDATE ClipHistoryItem SET refer = ?, position = ?, data = ?, type = ? WHERE id
    // = ?.
    const QString sql = rowId == 0
        ? QStringLiteral("INSERT INTO %1 (%2, id) VALUES (%3NULL)")
              .arg(table, fields.join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(fields.size()))
        : QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(table, fields.join(QStringLiteral(" = ?, ")));
    const auto statement = m_database->prepare(sql, error);
    if (!statement)
        return false;
    for (int column = 0; column < values.size(); ++column)
        statement->bind(column + 1, values[column]);
    // The id takes the placeholder after the values, which is 5 for the four item fields.
    if (rowId != 0)
        statement->bind(int(values.size()) + 1, rowId);
    if (!statement->run(error))
        return false;
    if (rowId == 0) {
        rowId = m_database->lastInsertRowId();
        // The object's own row id field is remembered so that a rollback can zero it; the
        // registries keep that object alive.
        m_unsavedRows.append(&rowId);
    }
    return true;
}
