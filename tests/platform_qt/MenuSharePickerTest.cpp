/*
 * Drives MenuSharePicker through the menu it opens under a bare widget, with a fake clipboard, URL
 * opener and notification centre standing in for the system. Each test opens the menu with
 * openMenu, then triggers an item or dismisses the menu. It then checks what the fakes recorded
 * and how often the completion callback ran, as counted in finished. The clipboard writes into the
 * journal, so a copy shows up as a journal entry, and the opener's opened list holds every URL it
 * was handed.
 */
#include "platform/qt/MenuSharePicker.h"

#include "fakes/FakeClipboard.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeNotificationCenter.h"
#include "fakes/FakeUrlOpener.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class MenuSharePickerTest : public ::testing::Test {
protected:
    QMenu* openMenu(const QString& text)
    {
        // The callback only counts completions, so each finished share adds one to finished.
        picker.share(text, &anchor, {0, 10}, [this] { ++finished; });
        // Only direct children of anchor are searched, and the last is taken because menus from
        // earlier calls in the same test are still parented there; null means share made no menu.
        const QList<QMenu*> menus = anchor.findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
        return menus.isEmpty() ? nullptr : menus.last();
    }

    QAction* item(QMenu* menu, const QString& title)
    {
        // Matches the item's text exactly and returns null when no item carries it.
        for (QAction* action : menu->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    // Members are built in declaration order, so the journal exists before the clipboard that
    // writes to it, and every fake exists before the picker that holds them.
    FakeJournal journal;
    FakeClipboard clipboard{journal};
    FakeUrlOpener opener;
    FakeNotificationCenter notifications;
    MenuSharePicker picker{clipboard, opener, notifications};
    QWidget anchor;
    int finished = 0;
};

TEST_F(MenuSharePickerTest, OffersCopyEmailAndSaveAs)
{
    QMenu* menu = openMenu(QStringLiteral("answer"));
    ASSERT_TRUE(menu);
    QStringList titles;
    for (QAction* action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Copy"), QStringLiteral("Email"), QStringLiteral("Save as…")}));
    // Saves a picture of the menu in the temporary folder, to be looked at by eye; nothing is
    // asserted on it.
    menu->grab().save(QDir::temp().filePath(QStringLiteral("share-picker.png")));
}

TEST_F(MenuSharePickerTest, CopyAndEmailFinishOnce)
{
    QMenu* menu = openMenu(QStringLiteral("answer"));
    item(menu, QStringLiteral("Copy"))->trigger();
    // Hiding the menu after an item was chosen must not count as a second completion; the short
    // wait lets any queued hide handling run before finished is checked.
    menu->hide();
    QTest::qWait(1);
    EXPECT_EQ(journal.entries(), QStringList{QStringLiteral("set answer")});
    EXPECT_EQ(finished, 1);

    // An ampersand, an equals sign, a hash and a newline would each break a mailto query if left
    // unescaped, so the decoded body must come back unchanged.
    menu = openMenu(QStringLiteral("a & b = c #1\nline two"));
    item(menu, QStringLiteral("Email"))->trigger();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(QUrlQuery(opener.opened[0]).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("a & b = c #1\nline two"));
    // Two, because the copy above already counted once.
    EXPECT_EQ(finished, 2);
}

TEST_F(MenuSharePickerTest, DismissingFinishes)
{
    QMenu* menu = openMenu(QStringLiteral("answer"));
    menu->hide();
    // Dismissal may be reported later than the hide, so the test waits for the callback instead of
    // checking at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return finished == 1; }));
    EXPECT_TRUE(journal.entries().isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());
}

// The file the user chose is written; one that cannot be is told, never only logged.
TEST_F(MenuSharePickerTest, SaveAsWritesTheFileOrTellsTheUser)
{
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("answer.md"));
    // Its parent folder does not exist, so the write fails without any change to permission bits.
    const QString unwritable = folder.filePath(QStringLiteral("missing/answer.md"));
    for (const QString& path : {saved, unwritable}) {
        QMenu* menu = openMenu(QStringLiteral("the answer"));
        item(menu, QStringLiteral("Save as…"))->trigger();
        auto* dialog = anchor.findChild<QFileDialog*>();
        ASSERT_TRUE(dialog);
        // Emitting fileSelected stands in for the user choosing the path, and rejecting the dialog
        // afterwards closes it without another selection.
        emit dialog->fileSelected(path);
        dialog->reject();
        QTest::qWait(1);
    }
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the answer"));
    // Only the failed save posts anything; a successful one stays silent.
    ASSERT_EQ(notifications.posted.size(), 1);
    EXPECT_TRUE(notifications.posted[0].startsWith(QStringLiteral("Answer Not Saved\nQuillmothAI could not save the "
                                                                  "answer to ")
                                                   + unwritable))
        << notifications.posted[0].toStdString();
    // Each of the two saves, written or not, finishes the share once.
    EXPECT_EQ(finished, 2);
}

} // namespace
