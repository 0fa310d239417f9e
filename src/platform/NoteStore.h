#pragma once

#include <QString>

// Keeps an answer as a note of the user's: a new note with a name and a Markdown body, which is then
// brought to the front. GUI thread.
class NoteStore {
public:
    virtual ~NoteStore() = default;
    // False when the note could not be made; an existing note is never replaced.
    virtual bool saveNote(const QString& name, const QString& markdownBody) = 0;
};
