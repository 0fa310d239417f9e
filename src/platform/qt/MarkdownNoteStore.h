#pragma once

#include "platform/NoteStore.h"

class UrlOpener;

// Notes as Markdown files in one folder ("QuillmothAI Notes" of the Documents folder), one file per
// note named after it, opened with the default application once written.
class MarkdownNoteStore final : public NoteStore {
public:
    MarkdownNoteStore(QString folder, UrlOpener& opener);

    static QString defaultFolder();

    bool saveNote(const QString& name, const QString& markdownBody) override;

    // `name` as a file name: no path separators or control characters, not hidden, not empty, and
    // short enough for the file system.
    static QString safeFileName(const QString& name);

private:
    QString m_folder;
    UrlOpener& m_opener;
};
