/*
 * Keeps saved notes as name and body pairs; when succeeds is false it stores nothing and reports
 * failure.
 */
#pragma once

#include "platform/NoteStore.h"

#include <QList>
#include <QPair>

// Keeps the notes in memory; answers `succeeds`.
class FakeNoteStore final : public NoteStore {
public:
    bool saveNote(const QString& name, const QString& markdownBody) override
    {
        if (succeeds)
            notes.append({name, markdownBody});
        return succeeds;
    }

    bool succeeds = true;
    QList<QPair<QString, QString>> notes;
};
