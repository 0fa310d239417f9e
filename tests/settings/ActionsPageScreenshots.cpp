// Grabs the Actions page, searching and not, in both schemes, into the build folder to be looked at.
#include "ActionsPageFixture.h"

#include "shared/ColorTheme.h"

#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

class ActionsPageScreenshots : public ActionsPageFixture {
protected:
    // Undoes the scheme changes made in the test, so later tests start in the dark scheme.
    void TearDown() override { ColorTheme::setColorScheme(ColorTheme::Scheme::Dark); }

    static void save(QWidget& page, const QString& name)
    {
        // Processes events for 300 ms so the page is painted before the grab; the artefact folder
        // comes from a build definition.
        QTest::qWait(300);
        QDir().mkpath(QStringLiteral(ACTIONS_PAGE_ARTEFACTS));
        const QString path = QStringLiteral(ACTIONS_PAGE_ARTEFACTS "/") + name + QStringLiteral(".png");
        ASSERT_TRUE(page.grab().save(path)) << path.toStdString();
    }
};

TEST_F(ActionsPageScreenshots, PageSearchingAndNot)
{
    for (const auto scheme : {ColorTheme::Scheme::Dark, ColorTheme::Scheme::Light}) {
        ColorTheme::setColorScheme(scheme);
        const QString suffix = scheme == ColorTheme::Scheme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The search query lives in preferences across pages, so it is cleared before each scheme;
        // otherwise the second page would open filtered by the first pass's text.
        preferences->setSearchQuery(QString());
        auto page = openPage();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // A sent enter event gives row 1 its hover highlight in the first picture.
        QCoreApplication::sendEvent(page->rows().at(1), &enter);
        save(*page, QStringLiteral("actions-") + suffix);
        auto* scroll = page->findChild<QScrollArea*>();
        for (ActionRow* row : page->rows()) {
            // Scrolls the long-titled row into view with a 200 pixel margin above and below.
            if (row->action().actionMeta().title == QLatin1String("Rewrite in Professional Tone"))
                scroll->ensureWidgetVisible(row, 0, 200);
        }
        save(*page, QStringLiteral("actions-long-titles-") + suffix);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        save(*page, QStringLiteral("actions-end-") + suffix);

        QTest::keyClicks(page->searchField(), QStringLiteral("copy"));
        save(*page, QStringLiteral("actions-searching-") + suffix);

        // keyClicks appends, so the field now reads "copyzz", which matches nothing.
        QTest::keyClicks(page->searchField(), QStringLiteral("zz"));
        save(*page, QStringLiteral("actions-nothing-found-") + suffix);
    }
}

} // namespace
