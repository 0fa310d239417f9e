// Where people read: paragraphs, headings and list items of web pages in real browsers on the
// accessibility bus, documents in LibreOffice Writer on its own X11 back-end, and xterm after them.
// Each drag over text shows the bar with the words selected, never an object character.
#include "e2e/selection_bar/SelectionBarFixture.h"
#include "support/AccessibilityBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>

#include <unistd.h>

namespace {

constexpr QChar kObjectReplacement = u'\ufffc';

// The page, laid out at fixed places: a browser in kiosk mode shows it from the screen's corner.
constexpr int kLeft = 100;
constexpr int kHeadingTop = 100;
constexpr int kParagraphTop = 250;
constexpr int kItemTop = 400;
constexpr int kImageTop = 520;
constexpr int kFieldTop = 700;
constexpr int kLine = 40; // the text's line height
const QString kHeading = QStringLiteral("Heading words of the page");
const QString kParagraph = QStringLiteral("Paragraph words for the reader to select");
const QString kItem = QStringLiteral("List item words to select");
const QString kField = QStringLiteral("Field words in a text area");
// A second column, right of the first.
constexpr int kRight = 1100;
constexpr int kCellTop = 100;
constexpr int kLinkTop = 250;
const QString kCell = QStringLiteral("Table cell words");
const QString kLink = QStringLiteral("Link words to drag");
constexpr int kFixedTop = 400;
const QString kFixed = QStringLiteral("Words no one can select");
// Where the page shows nothing at all.
const QPoint kBlank(1300, 900);

QString page()
{
    const QString box = QStringLiteral("position:absolute;left:%1px;top:%2px;margin:0;padding:0;");
    return QStringLiteral("<!doctype html><html><head><meta charset=utf-8><title>Reading</title></head>"
                          "<body style=\"margin:0;font:32px/40px 'DejaVu Sans Mono',monospace\">"
                          "<h1 style=\"%1font:inherit\">%2</h1>"
                          "<p style=\"%3\">%4</p>"
                          "<ul style=\"%5list-style:none\"><li>%6</li></ul>"
                          "<img draggable=false alt=\"\" width=400 height=120 style=\"%7\" "
                          "src=\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='400' "
                          "height='120'%3E%3Crect width='400' height='120' fill='teal'/%3E%3C/svg%3E\">"
                          "<textarea style=\"%8width:1000px;height:60px;font:inherit\">%9</textarea>"
                          "%10</body></html>")
        .arg(box.arg(kLeft).arg(kHeadingTop), kHeading, box.arg(kLeft).arg(kParagraphTop), kParagraph,
             box.arg(kLeft).arg(kItemTop), kItem, box.arg(kLeft).arg(kImageTop), box.arg(kLeft).arg(kFieldTop))
        .arg(kField,
             QStringLiteral("<table style=\"%1border-spacing:0\"><tr><td style=\"padding:0\">%2</td></tr></table>"
                            "<a href=\"#\" style=\"%3\">%4</a><p style=\"%5user-select:none\">%6</p>")
                 .arg(box.arg(kRight).arg(kCellTop), kCell, box.arg(kRight).arg(kLinkTop), kLink,
                      box.arg(kRight).arg(kFixedTop), kFixed));
}

// The middle of the line of text whose top is `top`, `characters` monospace cells in.
QPoint at(int top, double characters, int left = kLeft)
{
    constexpr double cell = 19.27; // DejaVu Sans Mono at 32 px
    return {left + 4 + int(characters * cell), top + kLine / 2};
}

// A program of the distribution, started for the test and ended with it (its whole process group).
class OutsideProgram {
public:
    OutsideProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setChildProcessModifier([] { ::setsid(); });
        m_process.start(program, arguments);
    }
    ~OutsideProgram()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(-pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(5000)) {
            ::kill(-pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(5000);
        }
    }
    OutsideProgram(const OutsideProgram&) = delete;
    OutsideProgram& operator=(const OutsideProgram&) = delete;

    // Its visible window of `windowClass`, once shown.
    static QString waitForWindow(const QString& windowClass, int limitMs)
    {
        QString window;
        (void)QTest::qWaitFor(
            [&] {
                window = xdotool({"search", "--onlyvisible", "--class", windowClass}).section(u'\n', -1);
                return !window.isEmpty();
            },
            limitMs);
        return window;
    }

private:
    QProcess m_process;
};

class ReadingProgramsTest : public SelectionBarTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(startAccessibilityBus());
        SelectionBarTest::SetUpTestSuite();
        services->settings.set(Keys::showPopupShortcut,
                               Shortcut{38, ModifierFlag::Command | ModifierFlag::Option, {}, {}}); // Ctrl+Alt+J
        services->windowManager.registerHotkey();
    }

    void SetUp() override
    {
        SelectionBarTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("page.html")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(page().toUtf8());
    }

    QString pageAddress() const { return QStringLiteral("file://") + folder.filePath(QStringLiteral("page.html")); }

    static QProcessEnvironment environment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GNOME_ACCESSIBILITY"), QStringLiteral("1"));
        environment.insert(QStringLiteral("ACCESSIBILITY_ENABLED"), QStringLiteral("1"));
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("0"));
        return environment;
    }

    // The bar's text after a drag from `from` to `to`; empty when no bar showed within `limitMs`.
    static QString dragAndRead(QPoint from, QPoint to, int limitMs = 3000)
    {
        services->windowManager.closePanel();
        dragSelect(from, to);
        finishCaptures();
        if (!QTest::qWaitFor([] { return shownBar() != nullptr; }, limitMs))
            return {};
        const QString text = barText();
        services->windowManager.closePanel();
        xdotool({"mousemove", "1900", "1060"});
        return text;
    }

    // The page has loaded and is on the accessibility bus once its paragraph counts as text.
    static bool waitForPage()
    {
        const QPoint paragraph = at(kParagraphTop, 3);
        xdotool({"mousemove", QString::number(paragraph.x()), QString::number(paragraph.y())});
        return QTest::qWaitFor(
            [] {
                const std::optional<AccessibleElement> under = road->accessibilityBackend.elementUnderPointer().element;
                return under && under->role == AccessibleRole::staticText;
            },
            30000);
    }

    // Page text shows the bar with its words, a drag over the image does not, and the drag after that
    // refused one shows it again; then xterm does too.
    void readThePage()
    {
        ASSERT_TRUE(waitForPage()) << "the page never counted as text under the pointer";
        screenshot(QStringLiteral("reading-page"));

        struct Line {
            const char* name;
            int top;
            QString text;
        };
        for (const Line& line : {Line{"heading", kHeadingTop, kHeading}, Line{"paragraph", kParagraphTop, kParagraph},
                                 Line{"list item", kItemTop, kItem}}) {
            SCOPED_TRACE(line.name);
            const QString read = dragAndRead(at(line.top, 0.1), at(line.top, 14.5));
            EXPECT_FALSE(read.contains(kObjectReplacement));
            EXPECT_TRUE(read.size() >= 13 && line.text.startsWith(read.trimmed()))
                << "read '" << read.toStdString() << "'";
        }

        // The page's own reading of the selection names its paragraph by an object character (so
        // does Firefox ESR 115); the direct reading is the words all the same.
        dragAndRead(at(kParagraphTop, 0.1), at(kParagraphTop, 14.5));
        const FrontmostApplication browser = road->appIdentity.frontmostApplication();
        const SelectionReadResult direct = road->selectionReader.readSelectedText(browser, SelectionTrigger::shortcut,
                                                                                  std::nullopt);
        EXPECT_TRUE(direct.text && direct.text->size() >= 13 && kParagraph.startsWith(*direct.text))
            << direct.text.value_or(QStringLiteral("<none>")).toStdString();

        // Over the image the pointer is on no text, while the focused page offers its selection.
        const QPoint image(kLeft + 50, kImageTop + 60);
        xdotool({"mousemove", QString::number(image.x()), QString::number(image.y())});
        const std::optional<AccessibleElement> overImage = road->accessibilityBackend.elementUnderPointer().element;
        ASSERT_TRUE(overImage);
        EXPECT_NE(overImage->role, AccessibleRole::staticText);
        EXPECT_TRUE(road->accessibilityBackend.focusedElement().value_or(AccessibleElement{}).offersSelectedText);
        EXPECT_EQ(dragAndRead(image, image + QPoint(300, 30)), QString()) << "a drag over the image shows nothing";

        // The text area right after shows the bar: the refused drag left no stale hints.
        const QString field = dragAndRead(at(kFieldTop + 10, 0.1), at(kFieldTop + 10, 12.5));
        EXPECT_TRUE(field.size() >= 11 && kField.startsWith(field)) << "read '" << field.toStdString() << "'";

        // The shortcut with the hints a refused drag once left behind: read directly, never the
        // page's object characters.
        dragAndRead(at(kParagraphTop, 0.1), at(kParagraphTop, 14.5));
        services->gesture.hints = std::make_shared<GestureHints>(GestureHints{true, false});
        xdotool({"mousemove", "900", "980", "key", "ctrl+alt+j"});
        finishCaptures();
        ASSERT_TRUE(waitForBar());
        EXPECT_FALSE(barText().contains(kObjectReplacement));
        EXPECT_TRUE(barText().size() >= 13 && kParagraph.startsWith(barText())) << barText().toStdString();
        services->windowManager.closePanel();
        services->gesture.clear();

        const QString line = QStringLiteral("xterm after the browser");
        XtermProgram xterm(line);
        EXPECT_EQ(dragAndRead(xterm.cell(0), xterm.cell(int(line.size()))), line);
    }

    QTemporaryDir folder;
};

TEST_F(ReadingProgramsTest, FirefoxPageText)
{
    const QString profile = folder.filePath(QStringLiteral("firefox"));
    ASSERT_TRUE(QDir().mkpath(profile));
    QFile prefs(profile + QStringLiteral("/user.js"));
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write("user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
                "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
                "user_pref(\"accessibility.force_disabled\", -1);\n");
    prefs.close();
    OutsideProgram firefox(QStringLiteral("firefox-esr"),
                           {"--kiosk", "--no-remote", "--new-instance", "--profile", profile, pageAddress()},
                           environment());
    ASSERT_FALSE(OutsideProgram::waitForWindow(QStringLiteral("firefox"), 60000).isEmpty());
    readThePage();
}

TEST_F(ReadingProgramsTest, ChromiumPageText)
{
    OutsideProgram chromium(QStringLiteral("chromium"),
                            {"--no-sandbox", "--kiosk", "--no-first-run", "--disable-gpu", "--password-store=basic",
                             "--force-renderer-accessibility", "--user-data-dir=" + folder.filePath("chromium"),
                             pageAddress()},
                            environment());
    ASSERT_FALSE(OutsideProgram::waitForWindow(QStringLiteral("chromium"), 60000).isEmpty());
    readThePage();
}

// A click on the blank page empties Chromium's selection and leaves it PRIMARY with the words. A drag
// right after that selects nothing shows no bar, on the accessibility bus or off it; a drag over
// text still shows the bar with the new words.
class StaleSelectionTest : public ReadingProgramsTest {
protected:
    static void click(QPoint point)
    {
        xdotool({"mousemove", QString::number(point.x()), QString::number(point.y()), "click", "1"});
    }
    // A press soon after the last release would be a double or triple click, selecting a word or more.
    static void pauseAsAUserDoes() { QTest::qWait(500); }

    // Selects `words` by a drag from `from` to `to`, clicks the blank page and, within 3 s of the
    // selection, drags from `start` to `end`: no bar may show within `limitMs`.
    static void selectClickAndDragOverNothing(QPoint from, QPoint to, const QString& words, QPoint start, QPoint end,
                                              int limitMs)
    {
        // Under load the text-role probe at the drag's start now and then misses the text, and the
        // drag is refused: the selection is made again then, from an empty one.
        QString selected;
        for (int attempt = 0; attempt < 3 && selected.isEmpty(); ++attempt) {
            if (attempt > 0)
                click(kBlank);
            pauseAsAUserDoes();
            selected = dragAndRead(from, to);
        }
        EXPECT_TRUE(selected.size() >= 8 && words.startsWith(selected.trimmed()))
            << "read '" << selected.toStdString() << "'";
        pauseAsAUserDoes();
        click(kBlank);
        pauseAsAUserDoes();
        const QString stale = dragAndRead(start, end, limitMs);
        EXPECT_EQ(stale.toStdString(), "") << "a bar for the selection before the click";
    }

    static QStringList chromiumArguments(const QString& profile)
    {
        return {"--no-sandbox",           "--kiosk",
                "--no-first-run",         "--disable-gpu",
                "--password-store=basic", "--user-data-dir=" + profile};
    }
};

TEST_F(StaleSelectionTest, ChromiumOffTheAccessibilityBus)
{
    QProcessEnvironment offTheBus = QProcessEnvironment::systemEnvironment();
    offTheBus.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    OutsideProgram chromium(QStringLiteral("chromium"), chromiumArguments(folder.filePath("chromium")) << pageAddress(),
                            offTheBus);
    ASSERT_FALSE(OutsideProgram::waitForWindow(QStringLiteral("chromium"), 60000).isEmpty());
    // The page has loaded once a drag over its paragraph shows the bar.
    ASSERT_TRUE(
        QTest::qWaitFor([] { return !dragAndRead(at(kParagraphTop, 0.1), at(kParagraphTop, 14.5)).isEmpty(); }, 30000));
    EXPECT_FALSE(road->accessibilityBackend.focusedElement()) << "Chromium is on the accessibility bus";
    screenshot(QStringLiteral("stale-chromium-off-the-bus"));
    pauseAsAUserDoes();
    click(kBlank); // a press inside the selection would drag its text away

    const QPoint image(kLeft + 50, kImageTop + 60);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        selectClickAndDragOverNothing(at(kParagraphTop, 0.1), at(kParagraphTop, 14.5), kParagraph, image,
                                      image + QPoint(300, 30), 3000);
        selectClickAndDragOverNothing(at(kItemTop, 0.1), at(kItemTop, 12.5), kItem, kBlank + QPoint(-200, -100),
                                      kBlank + QPoint(200, -80), 3000);
    }
}

TEST_F(StaleSelectionTest, ChromiumOnTheAccessibilityBus)
{
    OutsideProgram chromium(QStringLiteral("chromium"),
                            chromiumArguments(folder.filePath("chromium"))
                                << "--force-renderer-accessibility" << pageAddress(),
                            environment());
    ASSERT_FALSE(OutsideProgram::waitForWindow(QStringLiteral("chromium"), 60000).isEmpty());
    ASSERT_TRUE(waitForPage()) << "the page never counted as text under the pointer";
    screenshot(QStringLiteral("stale-chromium-on-the-bus"));

    // Drags over text that select nothing: one that begins on a link's text, and one over text that
    // cannot be selected.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        selectClickAndDragOverNothing(at(kCellTop, 0.1, kRight), at(kCellTop, 12.5, kRight), kCell,
                                      at(kLinkTop, 2, kRight), at(kLinkTop, 2, kRight) + QPoint(250, 120), 4500);
        selectClickAndDragOverNothing(at(kCellTop, 0.1, kRight), at(kCellTop, 12.5, kRight), kCell,
                                      at(kFixedTop, 0.1, kRight), at(kFixedTop, 14.5, kRight), 4500);
    }
    pauseAsAUserDoes();
    const QString paragraph = dragAndRead(at(kParagraphTop, 0.1), at(kParagraphTop, 14.5));
    EXPECT_TRUE(paragraph.size() >= 13 && kParagraph.startsWith(paragraph.trimmed()))
        << "read '" << paragraph.toStdString() << "'";
}

// LibreOffice's own X11 back-end is on no accessibility bus, and owns PRIMARY from a connection of
// its own: its selection is read as the focused program's.
TEST_F(ReadingProgramsTest, LibreOfficeWriterDocument)
{
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("gen"));
    env.insert(QStringLiteral("HOME"), folder.path());
    OutsideProgram writer(QStringLiteral("soffice"), {"--writer", "--norestore", "--nologo", "--nofirststartwizard"},
                          env);
    const QString window = OutsideProgram::waitForWindow(QStringLiteral("libreoffice-writer"), 90000);
    ASSERT_FALSE(window.isEmpty());
    QTest::qWait(3000); // the document opens after the frame
    xdotool({"windowmove", window, "0", "0"});
    xdotool({"windowsize", window, "1400", "900"});
    QTest::qWait(1000);
    xdotool({"windowactivate", "--sync", window});
    // A page full of lines of words: a drag across the page's middle selects some of them.
    const QString words = QStringLiteral("Writer holds these words for the reader ");
    for (int line = 0; line < 30; ++line)
        xdotool({"type", "--delay", "2", words + words + QStringLiteral("\n")});
    const QPoint from(500, 450);
    const QString read = dragAndRead(from, from + QPoint(400, 0));
    screenshot(QStringLiteral("reading-writer"));
    EXPECT_GE(read.size(), 8);
    EXPECT_TRUE((words + words).contains(read.trimmed())) << "read '" << read.toStdString() << "'";
    EXPECT_FALSE(read.contains(kObjectReplacement));
}

} // namespace
