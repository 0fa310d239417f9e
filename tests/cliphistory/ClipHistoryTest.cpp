/*
 * Tests the clipboard history store. ClipHistoryContainer is opened on a SQLite file and holds
 * ClipHistoryData records, each with an ordered list of ClipHistoryItem objects; records and items
 * are created through the container, saved, and read back by a fresh container. Fetching the same
 * stored row twice gives the same object, and a save that fails is not partly written and can be
 * repeated. PersistenceController opens ClipHistory.sqlite inside a given folder and logs one line
 * when it cannot load it. ClipViewModel signals only real changes of its selection.
 */
#include "cliphistory/ClipHistoryContainer.h"
#include "cliphistory/ClipHistoryData.h"
#include "cliphistory/ClipHistoryItem.h"
#include "cliphistory/ClipViewModel.h"
#include "cliphistory/PersistenceController.h"
#include "sqlite/SqliteDatabase.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ClipHistory : public ::testing::Test {
protected:
    QString storePath() const { return home.path(QStringLiteral("ClipHistory.sqlite")); }

    // loadPersistentStores must succeed before the container is fetched from or saved. A failure
    // here is reported without stopping the test.
    std::unique_ptr<ClipHistoryContainer> openStore()
    {
        auto container = std::make_unique<ClipHistoryContainer>(storePath());
        QString error;
        EXPECT_TRUE(container->loadPersistentStores(&error)) << error.toStdString();
        return container;
    }

    // A copy made of `types.size()` items, each holding its own type's name as data.
    std::shared_ptr<ClipHistoryData> addCopy(ClipHistoryContainer& container, const QString& text,
                                             const QStringList& types)
    {
        // Every field gets a fixed value so read-back compares exactly. The 250 ms in
        // firstCopiedAt checks that milliseconds survive storage.
        auto record = container.newClipHistoryData();
        record->application = QStringLiteral("org.gnome.TextEditor");
        record->plainText = text;
        record->firstCopiedAt = QDateTime(QDate(2024, 3, 1), QTime(9, 30, 15, 250));
        record->lastCopiedAt = QDateTime(QDate(2024, 3, 2), QTime(18, 0));
        record->numberOfCopies = 2;
        record->md5 = QStringLiteral("9e107d9d372bb6826bd81d3542a419d6");
        for (const QString& type : types) {
            auto item = container.newClipHistoryItem();
            item->type = type;
            // The data is the type's UTF-8 bytes followed by a NUL and "end", so any truncation at
            // an embedded NUL would be caught.
            item->data = type.toUtf8() + QByteArray("\0end", 4);
            record->addToItems(item);
        }
        return record;
    }

    // Types are listed in the order of the record's items, which is what ordering checks compare.
    static QStringList typesOf(const ClipHistoryData& record)
    {
        QStringList types;
        for (const auto& item : record.items())
            types.append(item->type);
        return types;
    }

    TempHome home;
};

} // namespace

TEST_F(ClipHistory, RecordsAndTheirItemsReadBackInOrder)
{
    const QStringList types = {QStringLiteral("text/plain"), QStringLiteral("text/html"), QStringLiteral("image/png"),
                               QStringLiteral("application/x-qt-image")};
    {
        auto container = openStore();
        addCopy(*container, QStringLiteral("first"), types);
        addCopy(*container, QStringLiteral("second"), {QStringLiteral("text/uri-list")});
        QString error;
        ASSERT_TRUE(container->save(&error)) << error.toStdString();
    }

    auto container = openStore();
    QString error;
    const auto records = container->fetchClipHistoryData(&error);
    ASSERT_TRUE(records) << error.toStdString();
    ASSERT_EQ(records->size(), 2);
    const ClipHistoryData& first = *records->at(0);
    EXPECT_EQ(first.plainText, QStringLiteral("first"));
    EXPECT_EQ(first.application, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(first.firstCopiedAt, QDateTime(QDate(2024, 3, 1), QTime(9, 30, 15, 250)));
    EXPECT_EQ(first.lastCopiedAt, QDateTime(QDate(2024, 3, 2), QTime(18, 0)));
    EXPECT_EQ(first.numberOfCopies, 2);
    EXPECT_EQ(first.md5, QStringLiteral("9e107d9d372bb6826bd81d3542a419d6"));
    // The url was never set and must read back as null.
    EXPECT_TRUE(first.url.isNull());
    EXPECT_EQ(typesOf(first), types);
    // "image/png" is 9 bytes and the NUL plus "end" add 4, giving 13.
    EXPECT_EQ(first.items().at(2)->data, QByteArray("image/png\0end", 13));
    for (const auto& item : first.items())
        EXPECT_EQ(item->refer(), records->at(0));
    EXPECT_EQ(typesOf(*records->at(1)), QStringList{QStringLiteral("text/uri-list")});

    // The same stored row is the same object.
    const auto again = container->fetchClipHistoryData(&error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->at(0), records->at(0));
    // All five items are fetched (four plus one), and they are the same objects reached through
    // the records.
    const auto items = container->fetchClipHistoryItems(&error);
    ASSERT_TRUE(items) << error.toStdString();
    ASSERT_EQ(items->size(), 5);
    EXPECT_EQ(items->at(0), first.items().at(0));
}

TEST_F(ClipHistory, ChangesToStoredRecordsAreSaved)
{
    {
        auto container = openStore();
        addCopy(*container, QStringLiteral("text"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        ASSERT_TRUE(container->save(nullptr));
    }
    {
        auto container = openStore();
        const auto record = container->fetchClipHistoryData(nullptr)->at(0);
        record->numberOfCopies = 3;
        record->url = QStringLiteral("https://example.org/");
        const auto a = record->items().at(0);
        // After the removal and the move the record's items are c then a. The removed "b" stays
        // stored with no owner, as the reads below check.
        record->removeFromItems(record->items().at(1)); // "b" stays, on its own
        record->addToItems(a);                          // moved to the end
        ASSERT_TRUE(container->save(nullptr));
    }
    auto container = openStore();
    const auto records = container->fetchClipHistoryData(nullptr);
    ASSERT_EQ(records->size(), 1);
    EXPECT_EQ(records->at(0)->numberOfCopies, 3);
    EXPECT_EQ(records->at(0)->url, QStringLiteral("https://example.org/"));
    EXPECT_EQ(typesOf(*records->at(0)), (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
    const auto items = container->fetchClipHistoryItems(nullptr);
    ASSERT_EQ(items->size(), 3);
    EXPECT_EQ(items->at(0)->type, QStringLiteral("b"));
    EXPECT_EQ(items->at(0)->refer(), nullptr);
}

// A save that fails leaves the store as it was, and the next one stores everything exactly once.
TEST_F(ClipHistory, FailedSaveWritesNothingAndCanBeRepeated)
{
    auto container = openStore();
    addCopy(*container, QStringLiteral("kept"), {QStringLiteral("text/plain")});
    ASSERT_TRUE(container->save(nullptr));

    QString error;
    // A second connection to the same file adds a trigger that aborts any insert of a text/html
    // item. The save below therefore fails after its text/plain item, and its error carries the
    // trigger's message.
    auto other = SqliteDatabase::open(storePath(), false, &error);
    ASSERT_TRUE(other) << error.toStdString();
    ASSERT_TRUE(other->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ClipHistoryItem WHEN "
                                              "NEW.type = 'text/html' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                               &error))
        << error.toStdString();
    addCopy(*container, QStringLiteral("new"), {QStringLiteral("text/plain"), QStringLiteral("text/html")});
    EXPECT_FALSE(container->save(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("refused"))) << error.toStdString();
    {
        ClipHistoryContainer fresh(storePath());
        ASSERT_TRUE(fresh.loadPersistentStores(nullptr));
        // A new container still sees only the first record, so nothing from the failed save was
        // kept.
        EXPECT_EQ(fresh.fetchClipHistoryData(nullptr)->size(), 1);
    }

    ASSERT_TRUE(other->execute(QStringLiteral("DROP TRIGGER refuse"), &error));
    ASSERT_TRUE(container->save(&error)) << error.toStdString();
    ClipHistoryContainer fresh(storePath());
    ASSERT_TRUE(fresh.loadPersistentStores(nullptr));
    const auto records = fresh.fetchClipHistoryData(nullptr);
    ASSERT_EQ(records->size(), 2);
    EXPECT_EQ(records->at(1)->plainText, QStringLiteral("new"));
    EXPECT_EQ(typesOf(*records->at(1)), (QStringList{QStringLiteral("text/plain"), QStringLiteral("text/html")}));
    // After the trigger is dropped, the same container's save stores the new record once with both
    // its items: 1 + 2 = 3.
    EXPECT_EQ(fresh.fetchClipHistoryItems(nullptr)->size(), 3);
}

TEST_F(ClipHistory, ControllerOpensTheStoreInTheDataFolder)
{
    const QString folder = home.path(QStringLiteral("data/QuillmothAI"));
    PersistenceController controller(folder);
    ASSERT_TRUE(controller.container().isLoaded());
    EXPECT_EQ(controller.container().storePath(), folder + QStringLiteral("/ClipHistory.sqlite"));
    // Constructing the controller creates the store file inside the folder.
    EXPECT_TRUE(QFile::exists(controller.container().storePath()));
}

TEST_F(ClipHistory, ControllerReportsAStoreThatCannotBeLoaded)
{
    struct Case {
        const char* name;
        QString folder;
        QByteArray storeContent;
    };
    // The three failures are a file of 4,096 'x' bytes, a plain file where the folder should be,
    // and a database whose ClipHistoryData table has another layout. The files are prepared below
    // before the loop.
    const QList<Case> cases = {
        {"not a database", home.path(QStringLiteral("garbage")), QByteArray(4096, 'x')},
        {"folder is a file", home.path(QStringLiteral("plain-file")), {}},
        {"tables of another kind", home.path(QStringLiteral("other")), {}},
    };
    QDir().mkpath(cases[0].folder);
    QFile garbage(cases[0].folder + QStringLiteral("/ClipHistory.sqlite"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(cases[0].storeContent);
    garbage.close();
    QFile plain(cases[1].folder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QDir().mkpath(cases[2].folder);
    ASSERT_TRUE(
        SqliteDatabase::open(cases[2].folder + QStringLiteral("/ClipHistory.sqlite"), true, nullptr)
            ->execute(QStringLiteral("CREATE TABLE ClipHistoryData (id INTEGER PRIMARY KEY, text TEXT)"), nullptr));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        PersistenceController controller(c.folder);
        EXPECT_FALSE(controller.container().isLoaded());
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("Failed to load clipboard history store: ")))
            << log.lines().at(0).toStdString();
        QString error;
        // An unloaded container refuses both fetch and save with a non-empty error, rather than
        // acting on a store that is not open.
        EXPECT_FALSE(controller.container().fetchClipHistoryData(&error));
        EXPECT_FALSE(controller.container().save(&error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(ClipViewModelTest, PublishesEachChangeOfTheSelection)
{
    TempHome home;
    ClipHistoryContainer container(home.path(QStringLiteral("store.sqlite")));
    const auto first = container.newClipHistoryData();
    const auto second = container.newClipHistoryData();
    ClipViewModel model;
    EXPECT_EQ(model.selectedItem(), nullptr);
    QSignalSpy changes(&model, &ClipViewModel::selectedItemChanged);
    model.setSelectedItem(first);
    model.setSelectedItem(first);
    model.setSelectedItem(second);
    model.setSelectedItem(nullptr);
    // Setting the same record twice emits once, so the three signals are for first, second and
    // nullptr.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(model.selectedItem(), nullptr);
}
