/*
 * Writes a note as a new Markdown file headed with its name, then opens it. The file name replaces
 * separators and control characters, drops leading dots and is cut to 200 UTF-8 bytes. A number is
 * added when the file exists, and NewOnly means an existing file is never overwritten.
 */
#include "platform/qt/MarkdownNoteStore.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace {
// Most Linux file systems allow 255 bytes; room is left for a number and the extension.
constexpr qsizetype kMaxNameBytes = 200;

QString withoutUnsafeCharacters(const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe.append(c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
                        ? QLatin1Char(' ')
                        : c);
    // Collapses runs of whitespace: "a / b" becomes "a   b" and then "a b".
    safe = safe.simplified();
    // A leading dot would hide the file: "..notes" becomes "notes", and ". x" becomes " x", which
    // trimmed() then cleans.
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    return safe.trimmed();
}

// Cut at a character boundary, so a character is never split.
QString cutToBytes(const QString& name, qsizetype maxBytes)
{
    if (name.toUtf8().size() <= maxBytes)
        return name;
    // Grapheme boundaries keep a letter and its combining accents together. The loop keeps the
    // last boundary whose prefix still fits, and spaces left at the cut are trimmed.
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, name);
    qsizetype end = 0;
    for (qsizetype next = boundaries.toNextBoundary(); next != -1; next = boundaries.toNextBoundary()) {
        if (name.left(next).toUtf8().size() > maxBytes)
            break;
        end = next;
    }
    return name.left(end).trimmed();
}
} // namespace

MarkdownNoteStore::MarkdownNoteStore(QString folder, UrlOpener& opener)
    : m_folder(std::move(folder))
    , m_opener(opener)
{
}

QString MarkdownNoteStore::defaultFolder()
{
    return QDir(Paths::documentsDirectory()).filePath(QStringLiteral("QuillmothAI Notes"));
}

QString MarkdownNoteStore::safeFileName(const QString& name)
{
    const QString safe = cutToBytes(withoutUnsafeCharacters(name), kMaxNameBytes);
    // A name made only of unsafe characters, dots or spaces, such as "...", falls back to "Note".
    return safe.isEmpty() ? QStringLiteral("Note") : safe;
}

bool MarkdownNoteStore::saveNote(const QString& name, const QString& markdownBody)
{
    if (!QDir().mkpath(m_folder)) {
        logWarning(QStringLiteral("Failed to create the notes folder ") + m_folder);
        return false;
    }
    const QString base = QDir(m_folder).filePath(safeFileName(name));
    // NewOnly fails when the file exists, so a note written meanwhile by someone else is kept too.
    QFile file;
    // Tries "Name.md", then "Name 2.md", "Name 3.md" and so on. An open that fails for a file that
    // does not exist is a real error and ends the save.
    for (int number = 1;; ++number) {
        file.setFileName(number == 1 ? base + QStringLiteral(".md") : QStringLiteral("%1 %2.md").arg(base).arg(number));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!file.exists()) {
            logWarning(QStringLiteral("Failed to save the note: ") + file.errorString());
            return false;
        }
    }
    // The heading uses the name as given, whitespace simplified, not the file name, so characters
    // dropped from the file name still show.
    const QByteArray content =
        (QStringLiteral("# ") + name.simplified() + QStringLiteral("\n\n") + markdownBody + QLatin1Char('\n')).toUtf8();
    if (file.write(content) != content.size() || !file.flush()) {
        logWarning(QStringLiteral("Failed to save the note ") + file.fileName() + QStringLiteral(": ")
                   + file.errorString());
        // A partly written file is deleted, so no truncated note is left behind.
        file.remove();
        return false;
    }
    file.close();
    // Opened only after close; the result of openUrl is not checked, and the save still counts as
    // done.
    m_opener.openUrl(QUrl::fromLocalFile(file.fileName()));
    return true;
}
