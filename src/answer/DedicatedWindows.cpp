/*
 * Builds the answer pop-up, the audio-player window and the About window, and shows them through
 * the shared window manager. Each show call hands a newly created view to the manager. The pop-up
 * and its answer actions get service bundles assembled from the one DedicatedWindowServices held
 * here, with closing the panel routed back to the manager.
 */
#include "answer/DedicatedWindows.h"

#include "answer/PopupAnswerActions.h"
#include "base/AtomicFileWrite.h"
#include "platform/Log.h"
#include "shared/CustomCodeSyntaxHighlighter.h"
#include "windows/TitledWindow.h"
#include "windows/WindowController.h"
#include "windows/WindowManager.h"

#include <QDir>
#include <QFile>

DedicatedWindows::DedicatedWindows(DedicatedWindowServices services)
    : m_services(std::move(services))
{
}

DedicatedWindows::~DedicatedWindows() = default;

PopupServices DedicatedWindows::popupServices()
{
    // The close-panel callback captures the window manager itself rather than this, so it stays
    // usable for as long as the manager exists, independent of this object.
    WindowManager& windows = m_services.windows;
    return PopupServices{
        .streamer = m_services.streamer,
        .settings = m_services.settings,
        .logFeatureUsage = m_services.logFeatureUsage,
        .speechAudio = m_services.speechAudio,
        .closePanel = [&windows] { windows.closePanel(); },
        .player = m_services.player,
    };
}

AnswerActions::Services DedicatedWindows::answerActionServices()
{
    WindowManager& windows = m_services.windows;
    return AnswerActions::Services{
        .clipboard = m_services.clipboard,
        .sharePicker = m_services.sharePicker,
        .notes = m_services.notes,
        .accessibility = m_services.accessibility,
        .logFeatureUsage = m_services.logFeatureUsage,
        .closePanel = [&windows] { windows.closePanel(); },
        .showNotice = {}, // the pop-up's own, given when the actions are attached
        .reportFailure = m_services.reportFailure,
    };
}

void DedicatedWindows::showPopup(const QString& text, const LLMAction& action, bool showReadAloudOnly,
                                 bool autoPlayReadAloud)
{
    // The pop-up gets its own syntax highlighter, passed as a unique_ptr so the view owns it.
    auto* view = new PopupView(popupServices(), text, action, showReadAloudOnly, autoPlayReadAloud,
                               std::make_unique<CustomCodeSyntaxHighlighter>());
    attachAnswerActions(*view, answerActionServices());
    m_services.windows.showInPanel(view, WindowType::Closable, true);
}

void DedicatedWindows::showAudioPlayerWindow(const QByteArray& data)
{
    // The window shown before goes first: its release removes the fixed-name file, which must not take
    // the new audio with it.
    m_services.windows.closePanel();
    const QString temporary = m_services.temporaryDirectory();
    if (temporary.isEmpty()) {
        // QDir("") is the working folder: the file would land among the user's own.
        logWarning(QStringLiteral("Error writing data to temporary file: no temporary folder"));
        return;
    }
    const QString path = QDir(temporary).filePath(QStringLiteral("selected-tmptts.mp3"));
    // writeFileAtomically returns a message on failure and nothing on success, so no player is
    // shown for audio that could not be written.
    if (const std::optional<QString> failure = writeFileAtomically(path, data)) {
        logWarning(QStringLiteral("Error writing data to temporary file: ") + path + QStringLiteral(": ") + *failure);
        return;
    }
    auto* player = new AudioPlayerView(m_services.player, QUrl::fromLocalFile(path), false);
    m_services.windows.showInPanelWithOnClose(
        player, WindowType::Closable, [path] { removeTemporarySpeechFile(path); }, false);
}

void DedicatedWindows::removeTemporarySpeechFile(const QString& path)
{
    QFile file(path);
    // A failed removal, including one of a file already gone, is only logged.
    if (!file.remove())
        logWarning(QStringLiteral("Error remove temporary file: ") + file.errorString());
}

void DedicatedWindows::showAboutWindow()
{
    auto* window = new TitledWindow(QObject::tr("About QuillmothAI"), m_services.aboutView(), QSize(400, 600));
    // The window is fitted to the screens before it is handed to the window manager.
    window->fitOn(m_services.screens);

    // The panel shown before is closed rather than left on screen, empty and out of reach.
    m_services.windows.showWindow(WindowController::make(window, WindowType::Closable, m_services.screens));
}
