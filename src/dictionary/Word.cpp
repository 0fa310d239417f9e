/*
 * Reads dictionary entries from the SQLite table "stardict" and converts them to and from JSON.
 * fromRow finds each of the five columns by name through requiredColumn, and fetchAll runs a query
 * and decodes every row with fromRow, failing as a whole on the first bad row. toJson writes the
 * fields in field order, and fromJson reads them back through the JSON decoding reader, with the
 * id checked by wholeNumber.
 */
#include "dictionary/Word.h"

#include "actions/JsonDecoding.h"
#include "actions/JsonEncoding.h"
#include "sqlite/SqliteDatabase.h"

const QString Word::databaseTableName = QStringLiteral("stardict");

namespace {

const QString kId = QStringLiteral("id");
const QString kWord = QStringLiteral("word");
const QString kPhonetic = QStringLiteral("phonetic");
const QString kTranslation = QStringLiteral("translation");
const QString kExchange = QStringLiteral("exchange");

// Finds the column `name` of the current row, or says why it cannot be read.
int requiredColumn(const SqliteStatement& row, const QString& name, QString* error)
{
    const int column = row.columnIndex(name);
    if (column < 0) {
        // Only the first reason is kept: fromRow passes one shared text through all five lookups,
        // so later failures leave it as it is.
        if (error && error->isEmpty())
            *error = QStringLiteral("could not decode Word: column %1 not found").arg(name);
        return -1;
    }
    // NULL is rejected here so that fromRow can read the column without checking it again.
    if (row.isNull(column)) {
        if (error && error->isEmpty())
            *error = QStringLiteral("could not decode Word: column %1 is NULL").arg(name);
        return -1;
    }
    return column;
}

std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    // An id written as JSON text, such as "7", is rejected here.
    if (!value.isDouble())
        return std::nullopt;
    // A fraction, or a number beyond 64 bits, gives 0 here and so differs from its double value.
    const qint64 integer = value.toInteger();
    // For example, 7.0 gives 7, while 7.5 gives nothing.
    if (double(integer) != value.toDouble())
        return std::nullopt;
    return integer;
}

} // namespace

std::optional<Word> Word::fromRow(const SqliteStatement& row, QString* error)
{
    QString reason;
    // All five columns are checked before any of them is read, so a row missing one yields
    // nothing, and `error` is written only in that case.
    const int id = requiredColumn(row, kId, &reason);
    const int word = requiredColumn(row, kWord, &reason);
    const int phonetic = requiredColumn(row, kPhonetic, &reason);
    const int translation = requiredColumn(row, kTranslation, &reason);
    const int exchange = requiredColumn(row, kExchange, &reason);
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return std::nullopt;
    }
    return Word{row.int64(id), row.text(word), row.text(phonetic), row.text(translation), row.text(exchange)};
}

std::optional<QList<Word>> Word::fetchAll(SqliteDatabase& database, const QString& sql, QString* error)
{
    const std::unique_ptr<SqliteStatement> statement = database.prepare(sql, error);
    if (!statement)
        return std::nullopt;
    QList<Word> words;
    while (statement->next()) {
        // One row that cannot be decoded ends the fetch with nothing, and the words read before it
        // are dropped.
        std::optional<Word> word = fromRow(*statement, error);
        if (!word)
            return std::nullopt;
        words.append(std::move(*word));
    }
    // Tells an error while stepping apart from the end of the rows.
    if (statement->failed()) {
        if (error)
            *error = statement->error();
        return std::nullopt;
    }
    return words;
}

std::optional<QList<Word>> Word::fetchAll(SqliteDatabase& database, QString* error)
{
    // The table name is quoted as an SQL identifier.
    return fetchAll(database, QStringLiteral("SELECT * FROM \"%1\"").arg(databaseTableName), error);
}

QByteArray Word::toJson() const
{
    return JsonEncoding::ObjectWriter()
        .addRaw(kId, QByteArray::number(id)) // every 64-bit id exactly, not through a double
        .add(kWord, word)
        .add(kPhonetic, phonetic)
        .add(kTranslation, translation)
        .add(kExchange, exchange)
        .finish();
}

std::optional<Word> Word::fromJson(const QJsonObject& object)
{
    JsonDecoding::ObjectReader reader(object);
    Word decoded;
    decoded.id = reader.required(kId, wholeNumber);
    decoded.word = reader.required(kWord, JsonDecoding::text);
    decoded.phonetic = reader.required(kPhonetic, JsonDecoding::text);
    decoded.translation = reader.required(kTranslation, JsonDecoding::text);
    decoded.exchange = reader.required(kExchange, JsonDecoding::text);
    return reader.finish(decoded);
}
