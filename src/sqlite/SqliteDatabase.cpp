/*
 * Wrappers that own SQLite handles. SqliteDatabase owns a connection. SqliteStatement owns a
 * prepared statement and keeps the connection's pointer, without owning it, for error messages.
 * open and prepare return nothing on failure and fill the optional error text, and the destructors
 * close and finalise. A statement is bound, stepped with next or run, and reset before reuse;
 * errors from stepping stay in m_error until reset.
 */
#include "sqlite/SqliteDatabase.h"

#include <sqlite3.h>

namespace {
QString messageOf(sqlite3* handle)
{
    return QString::fromUtf8(sqlite3_errmsg(handle));
}
} // namespace

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const QString& path, bool create, QString* error)
{
    sqlite3* handle = nullptr;
    // Without the create flag, a missing file fails to open instead of being created.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    if (result != SQLITE_OK) {
        if (error)
            *error = handle ? messageOf(handle) : QString::fromUtf8(sqlite3_errstr(result));
        // A failed open must still be closed to free its handle; closing a null handle does
        // nothing.
        sqlite3_close(handle);
        return nullptr;
    }
    // Extended result codes make the codes from this connection carry their detailed value, for
    // example a constraint failure names its kind.
    sqlite3_extended_result_codes(handle, 1);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(handle));
}

SqliteDatabase::SqliteDatabase(sqlite3* handle)
    : m_handle(handle)
{
}

SqliteDatabase::~SqliteDatabase()
{
    // sqlite3_close_v2 keeps the connection alive until every statement on it is finalised, so
    // destroying the database before its statements does not fail.
    sqlite3_close_v2(m_handle);
}

bool SqliteDatabase::execute(const QString& sql, QString* error)
{
    char* message = nullptr;
    // sqlite3_exec runs each statement of the text in turn and stops at the first that fails;
    // SQLite allocates the message, which is freed below.
    if (sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = message ? QString::fromUtf8(message) : lastError();
    sqlite3_free(message);
    return false;
}

std::unique_ptr<SqliteStatement> SqliteDatabase::prepare(const QString& sql, QString* error)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    // Passing the byte length spares SQLite the search for a terminator.
    if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        if (error)
            *error = lastError();
        // Finalising a null statement does nothing.
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::unique_ptr<SqliteStatement>(new SqliteStatement(statement, m_handle));
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_handle);
}

QString SqliteDatabase::lastError() const
{
    return messageOf(m_handle);
}

SqliteStatement::SqliteStatement(sqlite3_stmt* handle, sqlite3* database)
    : m_handle(handle)
    , m_database(database)
{
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_handle);
}

void SqliteStatement::bind(int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(m_handle, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        // Bool and unsigned int widen to 64-bit: true binds 1 and UInt 4294967295 stays positive.
        sqlite3_bind_int64(m_handle, index, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(m_handle, index, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        if (bytes.isNull()) {
            sqlite3_bind_null(m_handle, index);
            return;
        }
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which the local array frees on return.
        sqlite3_bind_blob64(m_handle, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        // Every other type goes through toString: one with no string form gives a null string and
        // binds NULL, while an empty but non-null string binds ''.
        if (value.toString().isNull()) {
            sqlite3_bind_null(m_handle, index);
            return;
        }
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text64(m_handle, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
    }
    }
}

bool SqliteStatement::next()
{
    const int result = sqlite3_step(m_handle);
    if (result == SQLITE_ROW)
        return true;
    // SQLITE_DONE is the normal end; any other code keeps the connection's message.
    if (result != SQLITE_DONE)
        m_error = messageOf(m_database);
    return false;
}

bool SqliteStatement::run(QString* error)
{
    // Whether a row came is ignored. m_error clears only on reset, so a statement that failed
    // earlier keeps reporting failure here until it is reset.
    next();
    if (failed() && error)
        *error = m_error;
    return !failed();
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_handle);
    // Clearing the bindings makes every parameter NULL for the next run unless it is bound again.
    sqlite3_clear_bindings(m_handle);
    m_error.clear();
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_handle);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_handle, column));
}

int SqliteStatement::columnIndex(const QString& name) const
{
    // A linear scan that stops at the first match.
    for (int column = 0; column < columnCount(); ++column) {
        if (columnName(column) == name)
            return column;
    }
    return -1;
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_handle, column) == SQLITE_NULL;
}

qint64 SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_handle, column);
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its byte count, so the count measures the text in its converted
    // form; a NULL column gives an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_handle, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_handle, column));
}

QByteArray SqliteStatement::blob(int column) const
{
    // The same order applies to blobs; a NULL column gives an empty array.
    const void* bytes = sqlite3_column_blob(m_handle, column);
    return QByteArray(static_cast<const char*>(bytes), sqlite3_column_bytes(m_handle, column));
}
