/*
 * Tests the About settings pane. The free function versionLine makes a version line only when both
 * bundle values are present as text. AboutSettingsView shows that line, an application icon when
 * one is set, and a clickable feedback row, all inside a scroll area. The AboutPane fixture
 * builds, sizes and shows a view, then runs pending events so layout is done before anything is
 * measured. It clears the application-wide icon on teardown because some tests set it. The last
 * test saves screenshots of the pane.
 */
#include "settings/AboutSettingsView.h"
#include "app/DarkAppearance.h"
#include "fakes/FakeUrlOpener.h"
#include "shared/ColorTheme.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The default feedback address passed to each view; opened URLs are compared against it.
const QString kFeedback = QStringLiteral("https://quillmoth.ai/feedback");

// An invalid QVariant leaves its key out, so cases can drop either value.
QVariantMap info(const QVariant& version, const QVariant& build)
{
    QVariantMap values;
    if (version.isValid())
        values.insert(QStringLiteral("CFBundleShortVersionString"), version);
    if (build.isValid())
        values.insert(QStringLiteral("CFBundleVersion"), build);
    return values;
}

TEST(AboutVersionLine, NeedsBothValuesAsText)
{
    struct Case {
        QVariantMap info;
        std::optional<QString> line;
    };
    // Expected lines follow "Version <short version> (<build>)"; any missing or non-text value
    // gives nullopt.
    const Case cases[] = {
        {info(QStringLiteral("1.2"), QStringLiteral("45")), QStringLiteral("Version 1.2 (45)")},
        {info(QStringLiteral("0.1.0"), QStringLiteral("1")), QStringLiteral("Version 0.1.0 (1)")},
        {info(QStringLiteral("1.2"), {}), std::nullopt}, // no build number: no line at all
        {info({}, QStringLiteral("45")), std::nullopt},
        {info(QStringLiteral("1.2"), 45), std::nullopt}, // a build number stored as a number
        {info(1.2, QStringLiteral("45")), std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionLine(c.info), c.line) << c.info.keys().join(',').toStdString();
}

class AboutPane : public ::testing::Test {
protected:
    // The window icon is global to the application, so it is reset to keep one test's icon from
    // reaching the next.
    ~AboutPane() override { QGuiApplication::setWindowIcon(QIcon()); }

    std::unique_ptr<AboutSettingsView> show(const QVariantMap& bundle, QSize size = {400, 600},
                                            const QString& feedback = kFeedback)
    {
        auto view = std::make_unique<AboutSettingsView>(bundle, urlOpener, feedback);
        view->resize(size);
        view->show();
        // Lets the show and layout events run so sizes and positions are final when the tests read
        // them.
        QCoreApplication::processEvents();
        return view;
    }

    FakeUrlOpener urlOpener;
};

TEST_F(AboutPane, ShowsTheVersionLineOnlyWhenItCanBeMade)
{
    const auto full = show(info(QStringLiteral("1.2"), QStringLiteral("45")));
    ASSERT_NE(full->versionLabel(), nullptr);
    EXPECT_EQ(full->versionLabel()->text(), QStringLiteral("Version 1.2 (45)"));

    const auto partial = show(info(QStringLiteral("1.2"), {}));
    EXPECT_EQ(partial->versionLabel(), nullptr);
    // Ensures the loop below has labels to check, so it cannot pass on an empty pane.
    EXPECT_TRUE(partial->findChildren<QLabel*>().size() > 0);
    for (QLabel* label : partial->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().startsWith(QStringLiteral("Version"))) << label->text().toStdString();
}

TEST_F(AboutPane, TheBuildsOwnValuesGiveTheLine)
{
    // applicationVersionInfo yields this build's own values, so this line changes whenever the
    // build's version or number changes.
    EXPECT_EQ(versionLine(applicationVersionInfo()), QStringLiteral("Version 0.1.0 (1)"));
}

TEST_F(AboutPane, TheIconIsShownOnlyWhenTheApplicationHasOne)
{
    const auto without = show({});
    EXPECT_EQ(without->iconView(), nullptr);

    QPixmap icon(32, 32);
    icon.fill(Qt::magenta);
    QGuiApplication::setWindowIcon(QIcon(icon));
    const auto with = show({});
    ASSERT_NE(with->iconView(), nullptr);
    EXPECT_EQ(with->iconView()->size(), QSize(80, 80));
    // The icon sits 20 points below the top of the scrolled content.
    EXPECT_EQ(with->iconView()->mapTo(with->scrollArea()->widget(), QPoint()).y(), 20);
}

TEST_F(AboutPane, TheFeedbackRowOpensThePageOncePerClickAnywhereOnIt)
{
    const auto view = show({});
    QAbstractButton* row = view->feedbackButton();
    EXPECT_EQ(row->cursor().shape(), Qt::PointingHandCursor);
    // The row spans the About section: 24 points in from either side of the pane.
    EXPECT_EQ(row->mapTo(view.get(), QPoint()).x(), 24);
    EXPECT_EQ(row->width(), view->scrollArea()->viewport()->width() - 48);

    // Three points, each near a corner or at the centre, cover clicks on the row's edges and
    // middle.
    const QPoint places[] = {{3, 3}, {row->width() / 2, row->height() / 2}, {row->width() - 3, row->height() - 3}};
    for (const QPoint& place : places) {
        // A click is sent to whichever child lies under the point, with the point mapped into its
        // coordinates, so clicks on a label inside the row must also open the page.
        QWidget* target = row->childAt(place) ? row->childAt(place) : row;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(row, place));
    }
    EXPECT_EQ(urlOpener.opened, (QList<QUrl>{QUrl(kFeedback), QUrl(kFeedback), QUrl(kFeedback)}));
    EXPECT_TRUE(view->isVisible()) << "the window stays open";
}

TEST_F(AboutPane, AnAddressThatIsNotOneOpensNothing)
{
    // An empty string, text with no scheme, and a host with a space; sendFeedback is called
    // directly, without a click.
    for (const QString& address :
         {QString(), QStringLiteral("not an address"), QStringLiteral("http://exa mple.com")}) {
        const auto view = show({}, {400, 600}, address);
        view->sendFeedback();
    }
    EXPECT_TRUE(urlOpener.opened.isEmpty());
}

TEST_F(AboutPane, ShortContentStaysAtTheTopAndTallContentScrolls)
{
    const auto roomy = show(info(QStringLiteral("1.2"), QStringLiteral("45")));
    QWidget* content = roomy->scrollArea()->widget();
    // A maximum of 0 means the content fits and cannot scroll.
    EXPECT_EQ(roomy->scrollArea()->verticalScrollBar()->maximum(), 0);
    QLabel* name = nullptr;
    for (QLabel* label : content->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("QuillmothAI"))
            name = label;
    }
    ASSERT_NE(name, nullptr);
    // Finds the application-name label by its text to measure its offset from the top of the
    // content.
    EXPECT_EQ(name->mapTo(content, QPoint()).y(), 20) << "the header's own 20 points, no more";

    // A 150-point-tall pane is too short for the content, so the scroll bar gets a range.
    const auto cramped = show(info(QStringLiteral("1.2"), QStringLiteral("45")), {400, 150});
    EXPECT_GT(cramped->scrollArea()->verticalScrollBar()->maximum(), 0);
}

TEST_F(AboutPane, Screenshot)
{
    applyDarkAppearance();
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/StatusBarIcon.svg")));
    const auto view = show(applicationVersionInfo());
    // The output folder comes from the SETTINGS_ARTEFACTS macro, and mkpath creates it if it is
    // missing.
    const QString folder = QStringLiteral(SETTINGS_ARTEFACTS);
    QDir().mkpath(folder);
    ASSERT_TRUE(view->grab().save(folder + QStringLiteral("/about.png")));
    // The second shot clears the icon first to show the pane's layout without it.
    QGuiApplication::setWindowIcon(QIcon());
    const auto plain = show(applicationVersionInfo());
    ASSERT_TRUE(plain->grab().save(folder + QStringLiteral("/about-without-icon.png")));
}

} // namespace
