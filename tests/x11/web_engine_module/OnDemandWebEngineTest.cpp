#include "platform/qt/OnDemandWebEngine.h"

#include "platform/ProgramBuild.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

bool mapped(const QByteArray& library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

const QUrl kRedPage(QStringLiteral("data:text/html,<body style='margin:0;background:%23c33'></body>"));

// The colour the X server shows at the middle of `widget`.
QColor shownColour(const QWidget* widget)
{
    const QPoint middle = widget->mapToGlobal(widget->rect().center());
    return QGuiApplication::primaryScreen()->grabWindow(0, middle.x(), middle.y(), 1, 1).toImage().pixelColor(0, 0);
}

// Before any page nothing of the engine or of OpenGL is in the process; the first page loads the
// module with the shared OpenGL context the engine needs, and the page is drawn on the screen.
// Runs first: the module stays loaded for the rest of the process.
TEST(OnDemandWebEngine, LoadsTheEngineAtTheFirstPageAndDrawsIt)
{
    OnDemandWebEngine engine(QStringLiteral(QUILLMOTH_WEBENGINE_MODULE_PATH), programBuild());
    EXPECT_FALSE(mapped("libQt6WebEngineCore"));
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);

    std::unique_ptr<WebPage> page = engine.makePage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(mapped("libQt6WebEngineCore"));
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);

    QSignalSpy finished(page.get(), &WebPage::loadFinished);
    page->view()->setGeometry(100, 100, 300, 200);
    page->view()->show();
    page->load(kRedPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownColour(page->view()) == QColor(0xcc, 0x33, 0x33); }, 10000))
        << shownColour(page->view()).name().toStdString();

    // A second page and a notification window come from the same engine.
    EXPECT_NE(engine.makePage(), nullptr);
    WebPageWindow* window = engine.makeWindow(QStringLiteral("News"), QSize(320, 240));
    ASSERT_NE(window, nullptr);
    QSignalSpy closing(window, &WebPageWindow::willClose);
    window->load(kRedPage, std::chrono::seconds(30));
    window->showAndActivate();
    const bool shown = QTest::qWaitFor(
        [] {
            const QWidget* active = QApplication::activeWindow();
            return active && active->windowTitle() == u"News";
        },
        10000);
    ASSERT_TRUE(shown);
    QApplication::activeWindow()->close();
    EXPECT_EQ(closing.count(), 1);
}

TEST(OnDemandWebEngine, WithoutAModuleOfItsBuildThereIsNoPageAndOneLogLine)
{
    const struct {
        const char* name;
        QString module;
        QString build;
        QString reason;
    } cases[] = {
        {"no module", QStringLiteral("/nonexistent/libquillmoth_webengine.so"), programBuild(), QString()},
        // As in a program still running after an upgrade installed a newer module.
        {"module of another build", QStringLiteral(QUILLMOTH_WEBENGINE_MODULE_PATH), QStringLiteral("0123456789abcdef"),
         QStringLiteral(QUILLMOTH_WEBENGINE_MODULE_PATH ": it is of another build (") + programBuild()
             + QStringLiteral(") than the program (0123456789abcdef)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        OnDemandWebEngine engine(c.module, c.build);
        EXPECT_EQ(engine.makePage(), nullptr);
        EXPECT_EQ(engine.makeWindow(QStringLiteral("News"), QSize(320, 240)), nullptr);
        const QStringList lines = log.lines().filter(QStringLiteral("Web engine could not be loaded"));
        ASSERT_EQ(lines.size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(lines.first().contains(c.reason)) << lines.first().toStdString();
    }
}

} // namespace
