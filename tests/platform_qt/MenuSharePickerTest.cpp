#include "platform/qt/MenuSharePicker.h"

#include "fakes/FakeClipboard.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeUrlOpener.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QMenu>
#include <QTest>
#include <QUrlQuery>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class MenuSharePickerTest : public ::testing::Test {
protected:
    QMenu* openMenu(const QString& text)
    {
        picker.share(text, &anchor, {0, 10}, [this] { ++finished; });
        const QList<QMenu*> menus = anchor.findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
        return menus.isEmpty() ? nullptr : menus.last();
    }

    QAction* item(QMenu* menu, const QString& title)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    FakeJournal journal;
    FakeClipboard clipboard{journal};
    FakeUrlOpener opener;
    MenuSharePicker picker{clipboard, opener};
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
    menu->grab().save(QDir::temp().filePath(QStringLiteral("share-picker.png")));
}

TEST_F(MenuSharePickerTest, CopyAndEmailFinishOnce)
{
    QMenu* menu = openMenu(QStringLiteral("answer"));
    item(menu, QStringLiteral("Copy"))->trigger();
    menu->hide();
    QTest::qWait(1);
    EXPECT_EQ(journal.entries(), QStringList{QStringLiteral("set answer")});
    EXPECT_EQ(finished, 1);

    menu = openMenu(QStringLiteral("a & b = c #1\nline two"));
    item(menu, QStringLiteral("Email"))->trigger();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(QUrlQuery(opener.opened[0]).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("a & b = c #1\nline two"));
    EXPECT_EQ(finished, 2);
}

TEST_F(MenuSharePickerTest, DismissingFinishes)
{
    QMenu* menu = openMenu(QStringLiteral("answer"));
    menu->hide();
    EXPECT_TRUE(QTest::qWaitFor([this] { return finished == 1; }));
    EXPECT_TRUE(journal.entries().isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());
}

} // namespace
