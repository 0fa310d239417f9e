#pragma once

#include <QList>
#include <QString>

#include <utility>

struct _XDisplay;

// The spare keycodes this process has mapped to a character while typing it, written down in a small
// file under the runtime folder (one per X display) for as long as they stay mapped, so that a start
// after a crash puts back what the crashed process left.
class RemappedKeys {
public:
    explicit RemappedKeys(_XDisplay* display);

    // Writes the mapping down, then maps `keycode` to `keysym` on both of its levels.
    void map(unsigned char keycode, unsigned long keysym);
    // Once every recorded keycode is unmapped again.
    void clear();

    // Unmaps each keycode that a process which has ended left mapped, when it still holds just what
    // that process set, and forgets them. At start-up.
    static void undoLeftovers(_XDisplay* display);
    // Whether a journal is written down for the display that $DISPLAY names, so that undoLeftovers
    // may have work to do.
    static bool hasJournal();
    // The names of the journals in the temporary folder, as a wildcard: kept when it is emptied at
    // quit, since another run's journal is its only way back to the keyboard it found.
    static QString journalNameFilter();

private:
    static QString journalPath(const char* displayName);
    void record(unsigned char keycode, unsigned long keysym);

    _XDisplay* m_display;
    QString m_path; // found at the first record
    QList<std::pair<unsigned char, unsigned long>> m_mapped;
};
