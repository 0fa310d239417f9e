/*
 * Tests Word, a dictionary entry made of id, word, phonetic, translation and exchange.
 * Word::fetchAll reads entries from a SQLite table named "stardict", and toJson and fromJson
 * convert entries to and from JSON. Fetching finds columns by name in any order and ignores extra
 * ones. A NULL or missing column fails the whole fetch with an error naming the column. fromJson
 * needs all five keys with their exact types, and both paths keep 64-bit ids exact.
 */
#include "dictionary/Word.h"
#include "sqlite/SqliteDatabase.h"
#include "support/TempHome.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// A dictionary database made for one test: the table "stardict" created by `schema`, filled by
// `rows`.
class Dictionary : public ::testing::Test {
protected:
    // The schema and rows run as one script joined by ";". The returned reference stays valid only
    // while the database member is kept.
    SqliteDatabase& make(const QString& schema, const QString& rows)
    {
        QString error;
        database = SqliteDatabase::open(home.path(QStringLiteral("dict.sqlite")), true, &error);
        EXPECT_TRUE(database) << error.toStdString();
        EXPECT_TRUE(database->execute(schema + QStringLiteral(";") + rows, &error)) << error.toStdString();
        return *database;
    }

    TempHome home;
    std::unique_ptr<SqliteDatabase> database;
};

const QString kUsualSchema = QStringLiteral(
    "CREATE TABLE stardict (id INTEGER PRIMARY KEY, word TEXT, phonetic TEXT, translation TEXT, exchange TEXT)");

} // namespace

TEST_F(Dictionary, ReadsColumnsByNameInAnyOrder)
{
    // The columns are shuffled and an extra frq column is added. The second id, 9,000,000,000,
    // does not fit in 32 bits.
    SqliteDatabase& db = make(
        QStringLiteral("CREATE TABLE stardict (exchange TEXT, translation TEXT, id INTEGER PRIMARY KEY, phonetic "
                       "TEXT, frq INTEGER, word TEXT)"),
        QStringLiteral("INSERT INTO stardict VALUES ('d:went/p:gone', 'v. 去', 7, 'ɡəʊ', 12, 'go');"
                       "INSERT INTO stardict VALUES ('', 'n. 猫', 9000000000, 'kæt', 3, 'cat')"));
    QString error;
    const std::optional<QList<Word>> words = Word::fetchAll(db, &error);
    ASSERT_TRUE(words) << error.toStdString();
    ASSERT_EQ(words->size(), 2);
    EXPECT_EQ(words->at(0),
              (Word{7, QStringLiteral("go"), QStringLiteral("ɡəʊ"), QStringLiteral("v. 去"),
                    QStringLiteral("d:went/p:gone")}));
    EXPECT_EQ(words->at(1),
              (Word{9'000'000'000, QStringLiteral("cat"), QStringLiteral("kæt"), QStringLiteral("n. 猫"), QString()}));
}

TEST_F(Dictionary, AnyQueryOfTheTableGivesWords)
{
    SqliteDatabase& db = make(kUsualSchema,
                              QStringLiteral("INSERT INTO stardict VALUES (1, 'a', 'ə', 'art.', '');"
                                             "INSERT INTO stardict VALUES (2, 'b', 'biː', 'n.', '')"));
    QString error;
    // This overload runs the caller's query, here with columns in yet another order and a WHERE
    // clause.
    const auto words = Word::fetchAll(
        db, QStringLiteral("SELECT word, id, exchange, translation, phonetic FROM stardict WHERE id = 2"), &error);
    ASSERT_TRUE(words) << error.toStdString();
    ASSERT_EQ(words->size(), 1);
    EXPECT_EQ(words->at(0).word, QStringLiteral("b"));
}

// One unreadable row fails the whole fetch: no partial list, and a reason naming the column.
TEST_F(Dictionary, NullOrMissingColumnFailsTheFetch)
{
    struct Case {
        const char* name;
        QString schema;
        QString rows;
        QString column;
    };
    // The NULL sits in the second row, so a good first row does not save the fetch. Without
    // PRIMARY KEY the id column can hold NULL. A column named "Word" does not count as "word".
    const QList<Case> cases = {
        {"exchange NULL", kUsualSchema,
         QStringLiteral("INSERT INTO stardict VALUES (1, 'a', 'ə', 'art.', '');"
                        "INSERT INTO stardict VALUES (2, 'b', 'biː', 'n.', NULL)"),
         QStringLiteral("exchange")},
        {"id NULL",
         QStringLiteral("CREATE TABLE stardict (id INTEGER, word TEXT, phonetic TEXT, translation TEXT, "
                        "exchange TEXT)"),
         QStringLiteral("INSERT INTO stardict VALUES (NULL, 'a', 'ə', 'art.', '')"), QStringLiteral("id")},
        {"phonetic missing",
         QStringLiteral("CREATE TABLE stardict (id INTEGER PRIMARY KEY, word TEXT, translation TEXT, exchange TEXT)"),
         QStringLiteral("INSERT INTO stardict VALUES (1, 'a', 'art.', '')"), QStringLiteral("phonetic")},
        {"name in another case",
         QStringLiteral("CREATE TABLE stardict (id INTEGER PRIMARY KEY, Word TEXT, phonetic TEXT, translation TEXT, "
                        "exchange TEXT)"),
         QStringLiteral("INSERT INTO stardict VALUES (1, 'a', 'ə', 'art.', '')"), QStringLiteral("word")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old connection is closed and its file removed so make creates the table afresh
        // instead of failing on an existing one.
        database.reset();
        QFile::remove(home.path(QStringLiteral("dict.sqlite")));
        SqliteDatabase& db = make(c.schema, c.rows);
        QString error;
        EXPECT_FALSE(Word::fetchAll(db, &error));
        EXPECT_TRUE(error.contains(c.column)) << error.toStdString();
    }
}

TEST_F(Dictionary, MissingTableIsAnError)
{
    // With no rows the script is just the schema followed by ";".
    SqliteDatabase& db = make(QStringLiteral("CREATE TABLE other (id INTEGER)"), QString());
    QString error;
    EXPECT_FALSE(Word::fetchAll(db, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("stardict"))) << error.toStdString();
}

TEST(WordJson, RoundTripsItsFiveValues)
{
    const Word word{-42, QStringLiteral("naïve"), QStringLiteral("naɪˈiːv"), QStringLiteral("adj. 天真的"),
                    QStringLiteral("s:naïver")};
    // Keys come out in the order id, word, phonetic, translation, exchange, and non-ASCII text is
    // written as raw UTF-8.
    const QByteArray text = word.toJson();
    EXPECT_EQ(QString::fromUtf8(text),
              QStringLiteral(R"({"id":-42,"word":"naïve","phonetic":"naɪˈiːv","translation":"adj. 天真的",)"
                             R"("exchange":"s:naïver"})"));
    EXPECT_EQ(Word::fromJson(QJsonDocument::fromJson(text).object()), word);

    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the round trip shows the id
    // never passes through a double.
    const Word large{9007199254740993LL, {}, {}, {}, {}};
    EXPECT_EQ(Word::fromJson(QJsonDocument::fromJson(large.toJson()).object()), large);
}

TEST(WordJson, DecodingNeedsEveryFieldWithItsType)
{
    // The extra "frq" key is ignored when decoding.
    const QJsonObject complete{{QStringLiteral("id"), 3},
                               {QStringLiteral("word"), QStringLiteral("w")},
                               {QStringLiteral("phonetic"), QStringLiteral("p")},
                               {QStringLiteral("translation"), QStringLiteral("t")},
                               {QStringLiteral("exchange"), QStringLiteral("e")},
                               {QStringLiteral("frq"), 5}};
    EXPECT_EQ(Word::fromJson(complete),
              (Word{3, QStringLiteral("w"), QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("e")}));
    EXPECT_EQ(Word::fromJson(QJsonDocument::fromJson("{\"id\":9007199254740993,\"word\":\"\",\"phonetic\":\"\","
                                                     "\"translation\":\"\",\"exchange\":\"\"}")
                                 .object())
                  ->id,
              9007199254740993LL);

    // An undefined value means the key is removed. The other entries replace one key with a wrong
    // type: a string id, a fractional id, a null exchange and a numeric translation.
    const QList<std::pair<QString, QJsonValue>> broken = {
        {QStringLiteral("id"), QJsonValue()},
        {QStringLiteral("id"), QStringLiteral("3")},
        {QStringLiteral("id"), 3.5},
        {QStringLiteral("word"), QJsonValue()},
        {QStringLiteral("exchange"), QJsonValue::Null},
        {QStringLiteral("translation"), 7},
    };
    for (const auto& [key, value] : broken) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject object = complete;
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        EXPECT_FALSE(Word::fromJson(object));
    }
}
