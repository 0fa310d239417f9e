/*
 * Puts text on the X selections and restores them through a keeper that holds them, and saves a
 * selection's formats over a fresh X connection. On destruction it hands the clipboard over to a
 * clipboard manager. Text is offered as UTF-8 under four names, and also as Latin-1 STRING when
 * every character fits.
 */
#include "platform/x11/X11Clipboard.h"

#include "platform/Log.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selection.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace std::chrono_literals;

namespace {
// Enough for every format of a large clipboard from a responsive program.
constexpr auto kSaveLimit = 3s;
// The quit watchdog ends the program 1.5 s after the event loop, of which waiting for the pool's
// tasks takes at most 1 s; a clipboard manager answers within milliseconds.
constexpr auto kHandOverLimit = 450ms;

QByteArray selectionName(ClipboardKind kind)
{
    // Any kind other than selection means CLIPBOARD.
    return kind == ClipboardKind::selection ? QByteArrayLiteral("PRIMARY") : QByteArrayLiteral("CLIPBOARD");
}
} // namespace

X11Clipboard::~X11Clipboard()
{
    // Bounded by kHandOverLimit, so quitting stays inside the watchdog's window.
    m_keeper.handOverClipboard(kHandOverLimit);
}

void X11Clipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

std::optional<ClipboardSnapshot> X11Clipboard::save(ClipboardKind kind)
{
    // A connection of its own for each save; no snapshot when the display cannot be opened.
    X11Connection connection;
    if (!connection.isOpen())
        return std::nullopt;
    return X11Selection::save(connection, connection.atom(selectionName(kind)), deadlineIn(kSaveLimit));
}

bool X11Clipboard::offerText(const QString& text, ClipboardKind kind)
{
    return m_keeper.hold(selectionName(kind), textContents(text));
}

bool X11Clipboard::waitUntilFetched(std::chrono::milliseconds limit)
{
    return m_keeper.waitUntilFetched(limit);
}

void X11Clipboard::restore(const ClipboardSnapshot& saved, ClipboardKind kind)
{
    if (!m_keeper.hold(selectionName(kind), saved))
        logWarning(QStringLiteral("Couldn't restore the clipboard"));
}

ClipboardSnapshot X11Clipboard::textContents(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // TEXT is listed with UTF8_STRING in its second field and carries the same UTF-8 bytes as the
    // others.
    ClipboardSnapshot contents{true,
                               {{"UTF8_STRING", "UTF8_STRING", 8, utf8},
                                {"text/plain;charset=utf-8", "text/plain;charset=utf-8", 8, utf8},
                                {"TEXT", "UTF8_STRING", 8, utf8},
                                {"text/plain", "text/plain", 8, utf8}}};
    // Latin-1 holds only code units below 0x100; a surrogate half fails the test, so text with
    // characters outside the BMP gets no STRING.
    const bool latin1 = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
    if (latin1)
        contents.formats.append({"STRING", "STRING", 8, text.toLatin1()});
    return contents;
}
