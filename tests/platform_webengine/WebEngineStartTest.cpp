/*
 * Checks two things about starting the web engine. First, WebEngineStart::failure decides from
 * given conditions, before any engine exists, whether it would refuse to start, with an empty
 * message meaning it starts. Second, when run as root, WebEnginePage::make gives no page, and a
 * search pop-up built without one shows its failure label while its open-in-browser button still
 * works.
 */
#include "platform/webengine/WebEngineStart.h"
#include "platform/webengine/WebEnginePage.h"

#include "answer/WebSearchPopupView.h"
#include "fakes/FakeUrlOpener.h"
#include "support/LogCapture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// name becomes the suffix of each generated test's name, by way of the lambda at the end of the
// instantiation.
struct StartCase {
    const char* name;
    WebEngineStart::Conditions conditions;
    bool starts;
};

class StartRules : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartRules, DecideBeforeTheEngineIsMade)
{
    const StartCase& c = GetParam();
    // An empty failure message is what allows the engine to start.
    EXPECT_EQ(WebEngineStart::failure(c.conditions).isEmpty(), c.starts);
}

const QStringList kProgram{QStringLiteral("quillmothai")};

// Each case's conditions are read in order as: running as root, the sandbox-disabling variable
// set, the flags variable if set, and the program's arguments.
INSTANTIATE_TEST_SUITE_P(
    Conditions, StartRules,
    ::testing::Values(StartCase{"NotRoot", {false, false, std::nullopt, kProgram}, true},
                      StartCase{"RootWithTheSandbox", {true, false, std::nullopt, kProgram}, false},
                      StartCase{"RootWithTheSandboxVariable", {true, true, std::nullopt, kProgram}, true},
                      StartCase{"RootWithNoSandboxAmongTheFlags",
                                {true, false, QStringLiteral("--disable-gpu --no-sandbox"), kProgram},
                                true},
                      StartCase{"RootWithOtherFlags", {true, false, QStringLiteral("--disable-gpu"), kProgram}, false},
                      // The engine reads the program's arguments only after --webEngineArgs, and not at all when
                      // the flags variable is set.
                      StartCase{"RootWithNoSandboxAfterTheMarker",
                                {true, false, std::nullopt, kProgram + QStringList{"--webEngineArgs", "--no-sandbox"}},
                                true},
                      StartCase{"RootWithNoSandboxBeforeTheMarker",
                                {true, false, std::nullopt, kProgram + QStringList{"--no-sandbox", "--webEngineArgs"}},
                                false},
                      StartCase{"RootWithNoSandboxAndNoMarker",
                                {true, false, std::nullopt, kProgram + QStringList{"--no-sandbox"}},
                                false},
                      StartCase{"RootWithArgumentsHiddenByTheFlags",
                                {true, false, QStringLiteral("--disable-gpu"),
                                 kProgram + QStringList{"--webEngineArgs", "--no-sandbox"}},
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

// As root with the sandbox on, as CI runs the tests: the engine is never made, the pop-up says it
// cannot show the page, and this program goes on.
TEST(WebEngineRefusal, TheSearchPopupFailsAloneAsRoot)
{
    // Only root meets the refusal this test is about.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root meets the sandbox refusal";
    // That variable would let the engine start as root, so it must be unset for this test.
    ASSERT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    LogCapture log;
    // The refusal is decided before anything is built, so make returns null and logs the reason.
    std::unique_ptr<WebPage> page = WebEnginePage::make();
    EXPECT_EQ(page, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Web view unavailable: running as root")));

    FakeUrlOpener opener;
    const QUrl search(QStringLiteral("https://duckduckgo.com/?q=moth"));
    WebSearchPopupView view(search, true, std::move(page), opener, [] {});
    view.show();
    // Gives the pop-up time to show itself and settle on its failure state.
    QTest::qWait(100);
    auto* failure = view.findChild<QLabel*>(QStringLiteral("pageFailure"));
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->isVisible());
    EXPECT_FALSE(view.isLoading());
    EXPECT_FALSE(view.loadingIndicator()->isVisible());
    // Even with no page, the button hands the search URL to the opener, exactly once.
    QTest::mouseClick(view.openInBrowserButton(), Qt::LeftButton);
    EXPECT_EQ(opener.opened, QList<QUrl>{search});
}

} // namespace
