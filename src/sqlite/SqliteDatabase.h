#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement;

// One open SQLite database file. Used from one thread at a time.
class SqliteDatabase {
public:
    // Opens (and, when `create`, creates) the file; nothing, with the reason in `error`, when it cannot.
    static std::unique_ptr<SqliteDatabase> open(const QString& path, bool create, QString* error);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements that give no rows (several, separated by semicolons).
    bool execute(const QString& sql, QString* error);
    // A prepared statement; nothing, with the reason in `error`, when the text is not valid SQL.
    std::unique_ptr<SqliteStatement> prepare(const QString& sql, QString* error);
    qint64 lastInsertRowId() const;
    QString lastError() const;

private:
    explicit SqliteDatabase(sqlite3* handle);

    sqlite3* m_handle;
};

// A prepared statement: bind its parameters, then step through its rows.
class SqliteStatement {
public:
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds parameter `index` (from 1): an invalid QVariant, a null QString or a null QByteArray
    // binds NULL; integers, doubles, byte arrays and text bind as themselves.
    void bind(int index, const QVariant& value);
    // Steps to the next row: true when there is one; false at the end or on an error (see failed()).
    bool next();
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    // Runs a statement that gives no rows; false, with the reason in `error`, when it fails.
    bool run(QString* error);
    // Makes the statement ready to run again with new bindings.
    void reset();

    // The current row.
    int columnCount() const;
    QString columnName(int column) const;
    // The first column of that exact name (case and separators matter), or -1.
    int columnIndex(const QString& name) const;
    bool isNull(int column) const;
    // A value of another storage class is converted by SQLite's own rules.
    qint64 int64(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;

private:
    friend class SqliteDatabase;
    SqliteStatement(sqlite3_stmt* handle, sqlite3* database);

    sqlite3_stmt* m_handle;
    sqlite3* m_database;
    QString m_error;
};
