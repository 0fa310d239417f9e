/*
 * Checks MarkdownNoteStore, which writes each note as a Markdown file in a folder and passes the
 * file's URL to the opener. The file holds a heading made from the name, a blank line and the
 * body. A name already taken gets a numbered file beside it, and names are turned into file names
 * without path separators or control characters. A folder that cannot be created fails the save,
 * and nothing is opened. Each test runs in a TempHome, so the folder lives under a temporary home.
 */
#include "platform/qt/MarkdownNoteStore.h"

#include "fakes/FakeUrlOpener.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened records a failure and gives an empty string.
QString contents(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

class MarkdownNoteStoreTest : public ::testing::Test {
protected:
    TempHome home;
    QString folder = home.path(QStringLiteral("Documents/QuillmothAI Notes"));
    FakeUrlOpener opener;
    // Declared after home, folder and opener, so each of those is initialised before the store is
    // built from them.
    MarkdownNoteStore store{folder, opener};
};

TEST_F(MarkdownNoteStoreTest, WritesOneMarkdownFileAndOpensIt)
{
    ASSERT_TRUE(store.saveNote(QStringLiteral("Prompt: Hello \"world\""), QStringLiteral("**Hi** there")));
    // The colon and quotes of the name stay in the file name.
    const QString path = QDir(folder).filePath(QStringLiteral("Prompt: Hello \"world\".md"));
    EXPECT_EQ(contents(path), QStringLiteral("# Prompt: Hello \"world\"\n\n**Hi** there\n"));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
}

TEST_F(MarkdownNoteStoreTest, NeverOverwritesAnExistingNote)
{
    // The later saves go to "same 2" and "same 3", and the first file keeps its text.
    ASSERT_TRUE(store.saveNote(QStringLiteral("Prompt: same"), QStringLiteral("first")));
    ASSERT_TRUE(store.saveNote(QStringLiteral("Prompt: same"), QStringLiteral("second")));
    ASSERT_TRUE(store.saveNote(QStringLiteral("Prompt: same"), QStringLiteral("third")));
    EXPECT_EQ(contents(QDir(folder).filePath(QStringLiteral("Prompt: same.md"))),
              QStringLiteral("# Prompt: same\n\nfirst\n"));
    EXPECT_EQ(contents(QDir(folder).filePath(QStringLiteral("Prompt: same 2.md"))),
              QStringLiteral("# Prompt: same\n\nsecond\n"));
    EXPECT_EQ(contents(QDir(folder).filePath(QStringLiteral("Prompt: same 3.md"))),
              QStringLiteral("# Prompt: same\n\nthird\n"));
}

TEST_F(MarkdownNoteStoreTest, NamesAreMadeSafeAsFileNames)
{
    struct Case {
        QString name;
        QString file;
    };
    // As these cases show, slashes, tabs and newlines become spaces, and leading dots are dropped.
    // A name left with nothing becomes "Note".
    const Case cases[] = {
        {QStringLiteral("Prompt: ../../etc/passwd"), QStringLiteral("Prompt: .. .. etc passwd")},
        {QStringLiteral("..hidden"), QStringLiteral("hidden")},
        {QStringLiteral("line\nbreak\ttab"), QStringLiteral("line break tab")},
        {QStringLiteral("/"), QStringLiteral("Note")},
        {QString(), QStringLiteral("Note")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkdownNoteStore::safeFileName(c.name), c.file) << c.name.toStdString();

    // Long names are cut at a character boundary, within the file system's limit.
    QString emoji;
    // Each 👍🏽 is two code points: four UTF-16 units and eight UTF-8 bytes. The 100 pairs make 800
    // bytes.
    for (int i = 0; i < 100; ++i)
        emoji += QStringLiteral("👍🏽");
    const QString cut = MarkdownNoteStore::safeFileName(emoji);
    EXPECT_LE(cut.toUtf8().size(), 200);
    // A multiple of four units means the cut falls between whole pairs. At 200 bytes or fewer,
    // that is at most 25 pairs.
    EXPECT_EQ(cut.size() % 4, 0);
    ASSERT_TRUE(store.saveNote(emoji, QStringLiteral("body")));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(cut + QStringLiteral(".md"))));
}

TEST_F(MarkdownNoteStoreTest, AFolderThatCannotBeMadeFails)
{
    // A plain file stands where the notes folder's parent must be, so the folder cannot be made.
    QFile blocker(home.path(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    MarkdownNoteStore blocked(home.path(QStringLiteral("file/notes")), opener);
    EXPECT_FALSE(blocked.saveNote(QStringLiteral("Prompt: x"), QStringLiteral("body")));
    EXPECT_TRUE(opener.opened.isEmpty());
}

} // namespace
