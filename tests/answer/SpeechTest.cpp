/*
 * Checks how speech audio becomes a file: how `SpeechFile` names and writes cached MP3s, and how
 * `PopupSpeechController` turns each reply into a local file URL or a failure text. The fixture
 * points `XDG_RUNTIME_DIR` at a fresh `TempHome`, so every test writes into an empty folder.
 * `ManualSpeech` keeps each request's callback, so a test chooses when replies arrive and in which
 * order. A reply is not visible at once: tests wait for `isLoading()` to turn false, or drain the
 * thread pool and the event queue, before they check the result.
 */
#include "answer/PopupSpeechController.h"
#include "audio/SpeechFile.h"

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the comparison
// instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Points the private temporary folder at a fresh folder for each test.
class SpeechTest : public ::testing::Test {
protected:
    // The old value is saved so the destructor can restore it; otherwise later tests in the same
    // process would keep writing into this test's deleted folder.
    SpeechTest()
        : m_saved(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", home.path(QString()).toUtf8());
    }
    ~SpeechTest() override { qputenv("XDG_RUNTIME_DIR", m_saved); }

    // The folder the speech files are expected in, under the redirected runtime directory.
    QString speechFolder() const { return home.path(QStringLiteral("QuillmothAI/QuillmothAITTS")); }

    // Puts a file where the speech folder should be.
    bool blockSpeechFolder() const
    {
        // The parent folder is created with owner read, write and execute, so the only obstacle is
        // a plain file that takes the speech folder's name. The return value tells whether that
        // file was created.
        QDir().mkpath(home.path(QStringLiteral("QuillmothAI")));
        QFile::setPermissions(home.path(QStringLiteral("QuillmothAI")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile blocker(speechFolder());
        return blocker.open(QIODevice::WriteOnly);
    }

    TempHome home;

private:
    QByteArray m_saved;
};

// The name uses the hash's magnitude, so 42 and -42 share a file. The magnitude of the minimum
// qint64, 9223372036854775808, does not fit in a qint64, yet it must still print in full.
TEST_F(SpeechTest, FileNamesUseTheHashMagnitude)
{
    EXPECT_EQ(SpeechFile::fileName(42), QStringLiteral("tts-42.mp3"));
    EXPECT_EQ(SpeechFile::fileName(-42), QStringLiteral("tts-42.mp3"));
    EXPECT_EQ(SpeechFile::fileName(0), QStringLiteral("tts-0.mp3"));
    EXPECT_EQ(SpeechFile::fileName(std::numeric_limits<qint64>::min()), QStringLiteral("tts-9223372036854775808.mp3"));
    EXPECT_EQ(SpeechFile::fileName(std::numeric_limits<qint64>::max()), QStringLiteral("tts-9223372036854775807.mp3"));
    EXPECT_EQ(SpeechFile::textHash(QStringLiteral("same")), SpeechFile::textHash(QStringLiteral("same")));
    EXPECT_NE(SpeechFile::textHash(QStringLiteral("same")), SpeechFile::textHash(QStringLiteral("other")));
}

// The second write is shorter, so the file must be truncated: reading it back gives "short", not
// "short" followed by the rest of the 1000 'a's. Only one file may be left in the folder.
TEST_F(SpeechTest, TheSameTextRewritesTheSameFileWhole)
{
    const auto first = SpeechFile::writeSpeechFile(QByteArray(1000, 'a'), QStringLiteral("hello"));
    const auto second = SpeechFile::writeSpeechFile(QByteArrayLiteral("short"), QStringLiteral("hello"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(QFileInfo(*first).absolutePath(), speechFolder());
    EXPECT_EQ(QFileInfo(*first).fileName(), SpeechFile::fileName(SpeechFile::textHash(QStringLiteral("hello"))));
    EXPECT_EQ(readAll(*second), QByteArrayLiteral("short"));
    EXPECT_EQ(QDir(speechFolder()).entryList(QDir::Files), QStringList{QFileInfo(*first).fileName()});
}

// When a file takes the folder's path, the writer gives no result.
TEST_F(SpeechTest, AnUnusableFolderGivesNoFile)
{
    ASSERT_TRUE(blockSpeechFolder());
    EXPECT_FALSE(SpeechFile::writeSpeechFile(QByteArrayLiteral("x"), QString()));
}

// A speech source whose answers the test gives by hand.
struct ManualSpeech {
    struct Pending {
        QString text;
        std::function<void(SpeechAudio)> done;
    };
    // The lambda captures `this`, so the `ManualSpeech` must outlive every call to the source;
    // each test declares it before the controller.
    PopupSpeechController::SpeechAudioSource source()
    {
        return [this](const QString& text, std::function<void(SpeechAudio)> done) {
            pending.append({text, std::move(done)});
        };
    }
    QList<Pending> pending;
};

TEST_F(SpeechTest, ControllerPublishesTheFileOfASuccessfulRequest)
{
    ManualSpeech speech;
    PopupSpeechController controller(speech.source());
    controller.startSpeech(QStringLiteral("read me"));
    EXPECT_TRUE(controller.isLoading());
    EXPECT_TRUE(controller.hasStarted());
    EXPECT_EQ(controller.text(), QStringLiteral("read me"));
    ASSERT_EQ(speech.pending.size(), 1);
    EXPECT_EQ(speech.pending[0].text, QStringLiteral("read me"));

    speech.pending[0].done({.audio = QByteArrayLiteral("mp3")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isLoading(); }, 5000));
    ASSERT_TRUE(controller.audioURL().isLocalFile());
    EXPECT_EQ(readAll(controller.audioURL().toLocalFile()), QByteArrayLiteral("mp3"));

    // The URL is cleared as soon as a new request starts, before any reply comes.
    controller.startSpeech(QStringLiteral("again"));
    EXPECT_TRUE(controller.audioURL().isEmpty()); // cleared before any network activity
}

// Empty text is still sent as a request. The failure text stays until the next `startSpeech`
// clears it, and a later success leaves it empty.
TEST_F(SpeechTest, AFailedRequestLeavesNoFileAndTellsWhyUntilTheNextStarts)
{
    ManualSpeech speech;
    PopupSpeechController controller(speech.source());
    controller.startSpeech(QString());
    speech.pending[0].done({.failure = QStringLiteral("HTTP status 404 Not Found")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isLoading(); }, 5000));
    EXPECT_TRUE(controller.audioURL().isEmpty());
    EXPECT_EQ(controller.failure(), QStringLiteral("HTTP status 404 Not Found"));
    EXPECT_TRUE(controller.hasStarted());
    EXPECT_EQ(controller.text(), QString());

    controller.startSpeech(QStringLiteral("again"));
    EXPECT_EQ(controller.failure(), QString());
    speech.pending[1].done({.audio = QByteArrayLiteral("mp3")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isLoading(); }, 5000));
    EXPECT_FALSE(controller.audioURL().isEmpty());
    EXPECT_EQ(controller.failure(), QString());
}

TEST_F(SpeechTest, AudioThatCannotBeWrittenIsAFailure)
{
    ASSERT_TRUE(blockSpeechFolder());
    ManualSpeech speech;
    PopupSpeechController controller(speech.source());
    controller.startSpeech(QStringLiteral("read me"));
    speech.pending[0].done({.audio = QByteArrayLiteral("mp3")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isLoading(); }, 5000));
    EXPECT_TRUE(controller.audioURL().isEmpty());
    EXPECT_FALSE(controller.failure().isEmpty());
}

// The newer reply lands first and the older one after it. Draining the pool and the event queue
// lets any work for the old reply finish before the check, so the URL must still point to the new
// audio.
TEST_F(SpeechTest, OnlyTheNewestRequestSetsTheAudio)
{
    ManualSpeech speech;
    PopupSpeechController controller(speech.source());
    controller.startSpeech(QStringLiteral("old"));
    controller.startSpeech(QStringLiteral("new"));

    speech.pending[1].done({.audio = QByteArrayLiteral("new audio")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isLoading(); }, 5000));
    speech.pending[0].done({.audio = QByteArrayLiteral("old audio")}); // the older request ends last
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    EXPECT_EQ(readAll(controller.audioURL().toLocalFile()), QByteArrayLiteral("new audio"));
}

// A reply to a request that was replaced ends nothing: loading continues and no failure is shown
// for the newer request.
TEST_F(SpeechTest, AnOlderRequestEndingFirstKeepsTheNewerOneLoading)
{
    ManualSpeech speech;
    PopupSpeechController controller(speech.source());
    controller.startSpeech(QStringLiteral("old"));
    controller.startSpeech(QStringLiteral("new"));
    speech.pending[0].done({.failure = QStringLiteral("too early")});
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.isLoading());
    EXPECT_EQ(controller.failure(), QString());
}

} // namespace
