// The Excluded Apps page: reading and writing "ExcludedApps", the picker, the rows and their usage events.
#include "ExcludedAppsFixture.h"

#include "shared/Symbols.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

// The identifiers of the two running applications, shown as Beta and Gamma, that the test
// constructor sets up.
const QString beta = QStringLiteral("org.example.Beta");
const QString gamma = QStringLiteral("org.example.Gamma");

// Chooses the picker entry shown as `text` as the user does: opens the menu, moves to the entry and
// presses Return.
void choose(ApplicationActionListView& page, const QString& text)
{
    // An ASSERT in this helper ends only the helper, not the calling test.
    QComboBox* picker = page.picker();
    const int index = picker->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    picker->showPopup();
    QAbstractItemView* menu = picker->view();
    ASSERT_TRUE(menu->isVisible());
    // Setting the menu's current index and pressing Return picks the entry as a keyboard user
    // would, and that closes the menu.
    menu->setCurrentIndex(menu->model()->index(index, 0));
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_FALSE(menu->isVisible());
}

void clickTrash(ExcludedAppRow* row)
{
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->trashButton(), Qt::LeftButton);
}

class ExcludedAppsTest : public ExcludedAppsFixture {
protected:
    ExcludedAppsTest()
    {
        // Every test starts with these two running; the picker lists them after its placeholder.
        running.running = {{beta, tile(Qt::blue), QStringLiteral("Beta")},
                           {gamma, tile(Qt::green), QStringLiteral("Gamma")}};
    }
};

TEST_F(ExcludedAppsTest, OnlyAListOfTextsCountsAndIsKeptUntilTheUserChangesIt)
{
    struct Case {
        const char* name;
        std::optional<QJsonValue> stored;
        QStringList shown;
        QJsonArray afterAdding;
    };
    const QString old = QStringLiteral("org.example.Old");
    // Only a list made entirely of texts is read as the excluded list. A lone text, a list with a
    // number and an empty list all show no rows, and adding Beta then writes a list holding Beta
    // alone. A one-entry list keeps its entry, shown as Unknown because the app runs nowhere and
    // is not installed, and Beta is appended after it.
    const QList<Case> cases{
        {"absent", std::nullopt, {}, {beta}},
        {"a single text", QJsonValue(old), {}, {beta}},
        {"a list holding a number", QJsonArray{old, 1}, {}, {beta}},
        {"an empty list", QJsonArray{}, {}, {beta}},
        {"a one-entry list", QJsonArray{old}, {old + QStringLiteral("=Unknown")}, {old, beta}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            settings.setValue(PlainSettings::ExcludedApps, *c.stored);
        else
            settings.remove(PlainSettings::ExcludedApps);
        analytics.events.clear();

        auto page = makePage();
        EXPECT_EQ(rows(*page), c.shown);
        EXPECT_EQ(showsEmptyState(*page), c.shown.isEmpty());
        EXPECT_EQ(showsListTitle(*page), !c.shown.isEmpty());
        EXPECT_EQ(pickerEntries(*page), QStringList({"Select an app", "Beta", "Gamma"}));
        // Undefined stands for a missing key, so in the absent case this also checks that showing
        // the page creates no key.
        EXPECT_EQ(storedList(), c.stored.value_or(QJsonValue(QJsonValue::Undefined)))
            << "showing the page writes nothing";

        choose(*page, QStringLiteral("Beta"));
        EXPECT_EQ(storedList(), QJsonValue(c.afterAdding));
        EXPECT_EQ(features(), QStringList{"app_excluded"});
    }
}

TEST_F(ExcludedAppsTest, AListWrittenHereStillExcludesTheAppAfterARestart)
{
    {
        // The page is destroyed at the end of this block, before the separate process reads the
        // file.
        auto page = makePage();
        choose(*page, QStringLiteral("Gamma"));
    }
    QProcess probe;
    // Asks the probe to read the file and focus Gamma, Gamma in lower case and Beta in turn; only
    // the exact Gamma may be refused.
    probe.start(QStringLiteral(EXCLUDED_APPS_PROBE), {file, gamma, gamma.toLower(), beta});
    ASSERT_TRUE(probe.waitForFinished(10000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QJsonObject read = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    EXPECT_EQ(read.value(QStringLiteral("excludedApps")).toArray(), QJsonArray{gamma});
    EXPECT_EQ(read.value(QStringLiteral("refused")).toArray(), QJsonArray{gamma}) << "exact, case-sensitive equality";
}

TEST_F(ExcludedAppsTest, ChoosingAnAppAppendsItWritesRecordsAndResetsThePicker)
{
    settings.setValue(PlainSettings::ExcludedApps, QJsonArray{gamma});
    const QString lowerBeta = QStringLiteral("org.example.beta");
    // A running app whose identifier differs from Beta's only in letter case.
    running.running.append({lowerBeta, tile(Qt::red), QStringLiteral("beta")});
    auto page = makePage();

    choose(*page, QStringLiteral("Beta"));
    EXPECT_EQ(storedList(), QJsonValue(QJsonArray{gamma, beta}));
    EXPECT_EQ(features(), QStringList{"app_excluded"});
    EXPECT_EQ(page->picker()->currentText(), QStringLiteral("Select an app"));
    EXPECT_EQ(page->model().selectedApp(), QString());
    // The new entry goes after the stored Gamma, and the picker returns to its placeholder with no
    // app selected.
    EXPECT_EQ(rows(*page), QStringList({gamma + "=Gamma", beta + "=Beta"}));
    EXPECT_FALSE(showsEmptyState(*page));

    // Letter case makes a different application; one already listed is offered again.
    EXPECT_EQ(pickerEntries(*page), QStringList({"Select an app", "Beta", "Gamma", "beta"}));
    choose(*page, QStringLiteral("beta"));
    EXPECT_EQ(storedList(), QJsonValue(QJsonArray{gamma, beta, lowerBeta}));
}

TEST_F(ExcludedAppsTest, ChoosingAListedAppOrSelectAnAppChangesNothing)
{
    settings.setValue(PlainSettings::ExcludedApps, QJsonArray{beta});
    auto page = makePage();
    // The spy is attached after the page exists, so it counts only writes caused by the choices
    // below.
    QSignalSpy writes(&settings, &SettingsStore::valueChanged);

    choose(*page, QStringLiteral("Beta"));
    // Choosing an app that is already listed only selects it, with no write and no event. Choosing
    // it again, or choosing the placeholder, writes nothing either.
    EXPECT_EQ(page->picker()->currentText(), QStringLiteral("Beta")) << "the picker keeps showing it";
    EXPECT_EQ(page->model().selectedApp(), beta);
    choose(*page, QStringLiteral("Beta"));
    choose(*page, QStringLiteral("Select an app"));
    EXPECT_EQ(page->model().selectedApp(), QString());
    choose(*page, QStringLiteral("Select an app"));

    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(storedList(), QJsonValue(QJsonArray{beta}));
    EXPECT_TRUE(features().isEmpty());
    EXPECT_EQ(rows(*page), QStringList{beta + "=Beta"});
}

TEST_F(ExcludedAppsTest, TrashRemovesTheFirstEqualEntryDownToAnEmptyList)
{
    const QString gone = QStringLiteral("com.example.Uninstalled");
    // Beta is listed twice, with an identifier found nowhere between the two.
    settings.setValue(PlainSettings::ExcludedApps, QJsonArray{beta, gone, beta});
    auto page = makePage();
    EXPECT_EQ(rows(*page), QStringList({beta + "=Beta", gone + "=Unknown", beta + "=Beta"}));

    // Trace: trashing row 0 removes the first Beta and leaves the unknown entry and Beta. Trashing
    // row 1 then removes that Beta, and trashing row 0 removes the last entry.
    clickTrash(row(*page, 0));
    EXPECT_EQ(storedList(), QJsonValue(QJsonArray{gone, beta}));
    clickTrash(row(*page, 1));
    EXPECT_EQ(storedList(), QJsonValue(QJsonArray{gone}));
    EXPECT_EQ(rows(*page), QStringList{gone + "=Unknown"});

    clickTrash(row(*page, 0));
    EXPECT_EQ(storedList(), QJsonValue(QJsonArray{})) << "the key stays, holding an empty list";
    EXPECT_EQ(features(), QStringList({"app_exclusion_removed", "app_exclusion_removed", "app_exclusion_removed"}));
    EXPECT_TRUE(showsEmptyState(*page));
    EXPECT_FALSE(showsListTitle(*page));
    // Runs pending deferred deletions while the page still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ExcludedAppsTest, RemovingAnIdentifierNoLongerListedDoesNothing)
{
    settings.setValue(PlainSettings::ExcludedApps, QJsonArray{beta});
    auto page = makePage();
    QSignalSpy writes(&settings, &SettingsStore::valueChanged);
    // Gamma is not listed, and lower-case Beta matches no entry exactly, so neither call removes
    // anything.
    page->model().removeApp(gamma);
    page->model().removeApp(beta.toLower());
    EXPECT_EQ(writes.count(), 0);
    EXPECT_TRUE(features().isEmpty());
    EXPECT_EQ(rows(*page), QStringList{beta + "=Beta"});
}

TEST_F(ExcludedAppsTest, RowsShowTheInstalledAppThenTheRunningOneThenUnknown)
{
    const QString installed = QStringLiteral("org.example.Installed");
    const QString both = QStringLiteral("org.example.Both");
    const QString nowhere = QStringLiteral("org.example.Nowhere");
    // The identifier "both" is installed under one name and running under another; the expected
    // rows and icons take the installed one.
    registry.installed.insert(installed, {QStringLiteral("Installed App"), tile(Qt::yellow)});
    registry.installed.insert(both, {QStringLiteral("Desktop Name"), tile(Qt::cyan)});
    running.running.append({both, tile(Qt::magenta), QStringLiteral("Window Name")});
    settings.setValue(PlainSettings::ExcludedApps, QJsonArray{installed, gamma, both, nowhere});

    auto page = makePage();
    EXPECT_EQ(
        rows(*page),
        QStringList({installed + "=Installed App", gamma + "=Gamma", both + "=Desktop Name", nowhere + "=Unknown"}));
    // Samples the centre pixel of a 16 pixel rendering, where the tile's solid colour shows.
    const auto colourOf = [&](const QString& identifier) {
        return page->model().appIcon(identifier).pixmap(16).toImage().pixelColor(8, 8);
    };
    EXPECT_EQ(colourOf(installed), QColor(Qt::yellow));
    EXPECT_EQ(colourOf(gamma), QColor(Qt::green));
    EXPECT_EQ(colourOf(both), QColor(Qt::cyan));
    // An app found nowhere gets the question-mark symbol, compared pixel for pixel with a white 32
    // pixel render.
    const QImage unknown = page->model().appIcon(nowhere).pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage questionMark = Symbols::render(QStringLiteral("questionmark.app"), QSizeF(32, 32), Qt::white, 1.0)
                                    .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(unknown, questionMark);
}

TEST_F(ExcludedAppsTest, ThePickerOffersAppsWithEverythingByCodePointWithTiesInDesktopOrder)
{
    const QIcon icon = tile(Qt::gray);
    // The last three entries lack an identifier, an icon or a name, and none of them is offered.
    running.running = {
        {"b1", icon, "beta"},
        {"z", icon, "Zed"},
        {"e1", icon, QStringLiteral("\u00C9mile")}, // composed
        {"a", icon, "alpha"},
        {"e2", icon, QStringLiteral("E\u0301mile")}, // decomposed: the same name
        {"b2", icon, "beta"},
        {"wide", icon, QStringLiteral("\uFF21")},
        {"emoji", icon, QStringLiteral("\U0001F600")},
        {"", icon, "No identifier"},
        {"no.icon", QIcon(), "No icon"},
        {"no.name", icon, ""},
    };
    ExcludedAppsModel model(settings, events, running, registry);
    QStringList offered;
    for (const RunningApplication& application : model.runningApplications())
        offered.append(application.id);
    // In the expected order, the composed and decomposed names compare as one name, so e1 and e2
    // tie, keep their given order and both come before Zed. Uppercase Zed comes before lowercase
    // alpha, the two betas keep their given order, and the wide and emoji names, with the highest
    // code points, come last.
    EXPECT_EQ(offered, QStringList({"e1", "e2", "z", "a", "b1", "b2", "wide", "emoji"}));
}

} // namespace
