/*
 * Checks the click handlers that CatalogueBehaviours builds for the selection bar. Every service
 * it needs is wired to a fake that writes one line into a shared journal, and the journal is then
 * read back as a single string. Each test runs a behaviour through run(), which calls it with the
 * fixture's context, notes "click done" and then processes pending events. An entry before "click
 * done" therefore happened within the call, and one after it was deferred to a later turn of the
 * event loop. The web-search tests also write a search template into a settings store kept in a
 * temporary home, and capture the log.
 */
#include "behaviours/CatalogueBehaviours.h"

#include "fakes/FakeClipboard.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeUrlOpener.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Joins with line feeds so a whole journal compares as one string and a failing EXPECT_EQ prints
// it line by line; an empty list gives an empty string.
QString lines(const QStringList& entries)
{
    return entries.join(QLatin1Char('\n'));
}

// Only HideMode::original gets its own name; every other mode is journalled as "other", so the
// tests can tell only whether the original mode was asked for.
QString describe(HideMode mode)
{
    return mode == HideMode::original ? QStringLiteral("original") : QStringLiteral("other");
}

// Every service writes one line into the journal, so the order of their calls can be read back.
class CatalogueBehavioursTest : public ::testing::Test {
protected:
    CatalogueBehavioursTest()
    {
        // The text mixes an ampersand, a hash and a plus sign, each of which must be escaped
        // inside a query: the web-search tests expect %26, %23 and %2B for them, and %20 for the
        // spaces.
        ctx.Text = QStringLiteral("salt & pepper #1 + more");
        ctx.BundleID = QStringLiteral("org.example.Editor");
    }

    // Called from the initialiser of behaviours, after ctx, journal, clipboard and workspace are
    // built, since they come earlier in the fixture. The lambdas capture this, so the fixture must
    // outlive the behaviours object that keeps them.
    CatalogueBehaviours::Services services()
    {
        return {clipboard,
                workspace,
                [this](HideMode mode) { journal.add(QStringLiteral("hide ") + describe(mode)); },
                [this](QWidget* view, WindowType type, bool key) {
                    // Joined, not arg(): the addresses hold percent signs.
                    journal.add(QStringList{QStringLiteral("show"), view->objectName(),
                                            type == WindowType::Closable ? QStringLiteral("Closable")
                                                                         : QStringLiteral("Transparent"),
                                            QString::number(key)}
                                    .join(QLatin1Char(' ')));
                    // The fake deletes each view once its name is journalled, so every widget made
                    // by the factories below is freed within the test.
                    delete view;
                },
                [this](const QString& text, const LLMAction& action, bool readAloudOnly, bool autoPlay) {
                    // The two flags go to arg() separately and print as 0 or 1, as in the "1 1"
                    // that read aloud expects.
                    journal.add(QStringLiteral("popup %1 %2 %3 %4")
                                    .arg(text, action.identifier())
                                    .arg(readAloudOnly)
                                    .arg(autoPlay));
                },
                [this](const QString& feature, const QMap<QString, QString>& properties) {
                    // Only the viewMode and app properties are journalled; value() gives an empty
                    // string for one that is absent, which would leave a gap in the line.
                    journal.add(QStringLiteral("AI_feature_usage %1 %2 %3")
                                    .arg(feature, properties.value(QStringLiteral("viewMode")),
                                         properties.value(QStringLiteral("app"))));
                },
                [this](const QString& feature) { journal.add(QStringLiteral("feature_usage ") + feature); },
                [](const QUrl& url) {
                    auto* view = new QWidget;
                    // FullyEncoded keeps the percent escapes in the object name, and the expected
                    // "show search:" line compares them exactly.
                    view->setObjectName(QStringLiteral("search:") + url.toString(QUrl::FullyEncoded));
                    return view;
                },
                [](const SelectedTextContext& context) {
                    auto* view = new QWidget;
                    view->setObjectName(QStringLiteral("smartedit:") + context.Text);
                    return view;
                }};
    }

    // Runs a behaviour as the bar does: the click handler goes on after it ("click done"); the work
    // it scheduled runs on a later turn.
    // The journal, one entry a line.
    QString run(const PerformAction::Complete& behaviour)
    {
        behaviour(ctx);
        journal.add(QStringLiteral("click done"));
        // Runs the work the behaviour posted to the event loop; without it the deferred entries
        // would never appear and only "click done" would come back.
        QCoreApplication::processEvents();
        return lines(journal.entries());
    }

    SelectedTextContext ctx;
    FakeJournal journal;
    FakeClipboard clipboard{journal};
    FakeUrlOpener workspace;
    // Must stay declared after journal, clipboard and workspace, because services() hands it
    // references to them while it is built.
    CatalogueBehaviours behaviours{services()};
    TempHome home;
    // Each fixture has its own TempHome, so a search template written by one test does not reach
    // another.
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
};

// An AI action is deferred: both usage events and then the popup come after "click done". The
// action's identifier is the feature name, and the context's bundle ID is journalled as the app.
TEST_F(CatalogueBehavioursTest, AnAIActionRecordsTwoEventsThenOpensThePopup)
{
    const QString entries = run(behaviours.aiPrompt({LLMAction(LLMAction::Kind::fixSpellingAndGrammar)}));
    EXPECT_EQ(entries,
              lines({
                  QStringLiteral("click done"),
                  QStringLiteral(
                      "AI_feature_usage quillmothai.action.fixspellingandgrammar showing_popupview org.example.Editor"),
                  QStringLiteral("feature_usage quillmothai.action.fixspellingandgrammar"),
                  QStringLiteral("popup salt & pepper #1 + more quillmothai.action.fixspellingandgrammar 0 0"),
              }));
}

// Read aloud uses the respondtothis action with both flags set, journalled as "1 1", and its own
// name as the feature.
TEST_F(CatalogueBehavioursTest, ReadAloudRecordsTwoEventsThenOpensAReadAloudPopup)
{
    const QString entries = run(behaviours.readAloud());
    EXPECT_EQ(entries,
              lines({
                  QStringLiteral("click done"),
                  QStringLiteral("AI_feature_usage Read Aloud showing_popupview org.example.Editor"),
                  QStringLiteral("feature_usage Read Aloud"),
                  QStringLiteral("popup salt & pepper #1 + more quillmothai.action.respondtothis 1 1"),
              }));
}

TEST_F(CatalogueBehavioursTest, CopyPutsTheTextOnTheClipboardWithinTheCallAndRecordsNothing)
{
    // The line feed shows that copy puts the text on the clipboard as it is, before "click done".
    ctx.Text = QStringLiteral("two\nlines");
    EXPECT_EQ(run(behaviours.copy()), lines({QStringLiteral("set two\nlines"), QStringLiteral("click done")}));
}

TEST_F(CatalogueBehavioursTest, SmartEditShowsTheBarAgainAsAKeyPanelAndRecordsNothing)
{
    // Smart edit hides the bar with the original mode, then shows the smart-edit view as
    // Transparent with the key flag set, both after the click.
    EXPECT_EQ(run(behaviours.customEdit()),
              lines({QStringLiteral("click done"), QStringLiteral("hide original"),
                     QStringLiteral("show smartedit:salt & pepper #1 + more Transparent 1")}));
}

TEST_F(CatalogueBehavioursTest, AWebSearchOpensTheEncodedAddressInThePopup)
{
    // The placeholder is replaced by the percent-encoded text, while the template's own & and =
    // stay as they are.
    settings.set(Keys::SearchURL, QStringLiteral("https://duckduckgo.com/?q={selected.text}&iax=images&ia=images"));
    LogCapture log;
    const QString entries = run(behaviours.webSearch(WebSearchAction(settings)));
    EXPECT_EQ(
        entries,
        lines(
            {QStringLiteral("click done"), QStringLiteral("hide original"),
             QStringLiteral(
                 "show search:https://duckduckgo.com/?q=salt%20%26%20pepper%20%231%20%2B%20more&iax=images&ia=images Closable 1")}));
    // An https address goes to the in-app view rather than the URL opener, and its scheme shows in
    // the log.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("https")));
    EXPECT_TRUE(workspace.opened.isEmpty());
}

TEST_F(CatalogueBehavioursTest, OtherSchemesGoToTheDesktopWithinTheCall)
{
    settings.set(Keys::SearchURL, QStringLiteral("mailto:someone@example.com?subject={selected.text}"));
    LogCapture log;
    // A scheme other than https is handed to the URL opener within the call, so only "click done"
    // is journalled.
    EXPECT_EQ(run(behaviours.webSearch(WebSearchAction(settings))), QStringLiteral("click done"));
    ASSERT_EQ(workspace.opened.size(), 1);
    EXPECT_EQ(workspace.opened[0].toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:someone@example.com?subject=salt%20%26%20pepper%20%231%20%2B%20more"));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("mailto")));
}

TEST_F(CatalogueBehavioursTest, ATemplateThatIsNoAddressOnlyLogs)
{
    // The space in the host makes the template an invalid address: nothing opens, and the log
    // holds just one line naming the template.
    settings.set(Keys::SearchURL, QStringLiteral("https://exa mple.com/?q={selected.text}"));
    LogCapture log;
    EXPECT_EQ(run(behaviours.webSearch(WebSearchAction(settings))), QStringLiteral("click done"));
    EXPECT_TRUE(workspace.opened.isEmpty());
    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral("Invalid search URL template: https://exa mple.com/?q={selected.text}")});
}

} // namespace
