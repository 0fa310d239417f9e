#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class SqliteDatabase;
class SqliteStatement;

// One entry of the word-list dictionary: a row of its table "stardict". Read from the database only;
// never written to it.
struct Word {
    qint64 id = 0;
    QString word;
    QString phonetic;
    QString translation;
    QString exchange;

    static const QString databaseTableName;

    // The current row of `row`, its columns found by name in any order. A missing or NULL column
    // gives nothing and the reason in `error`.
    static std::optional<Word> fromRow(const SqliteStatement& row, QString* error);
    // Every row that `sql` selects from the table; nothing at all when one row cannot be read.
    static std::optional<QList<Word>> fetchAll(SqliteDatabase& database, const QString& sql, QString* error);
    // Every row of the table.
    static std::optional<QList<Word>> fetchAll(SqliteDatabase& database, QString* error);

    // The JSON form: the five fields under their own names, in field order. Decoding needs all five
    // with their types (the id a whole number) and ignores other keys.
    QByteArray toJson() const;
    static std::optional<Word> fromJson(const QJsonObject& object);

    friend bool operator==(const Word&, const Word&) = default;
};
