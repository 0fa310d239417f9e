/*
 * Keeps a clipboard and a selection as snapshots in memory and journals each call in order, adding
 * " selection" when the selection is the target. The saves and offers flags make save and
 * offerText fail, while waitUntilFetched always reports success at once. held() maps a kind to the
 * snapshot it refers to.
 */
#pragma once

#include "fakes/FakeJournal.h"
#include "platform/Clipboard.h"

// A clipboard and a selection in memory; each operation is written into the journal, with
// "selection" after the operations on the selection.
class FakeClipboard final : public Clipboard {
public:
    explicit FakeClipboard(FakeJournal& journal)
        : m_journal(journal)
    {
    }

    void setText(const QString& text) override
    {
        m_journal.add(QStringLiteral("set ") + text);
        // setText always writes the clipboard, never the selection, as a single UTF-8 text entry.
        contents = {true, {{"UTF8_STRING", "UTF8_STRING", 8, text.toUtf8()}}};
    }
    std::optional<ClipboardSnapshot> save(ClipboardKind kind = ClipboardKind::clipboard) override
    {
        m_journal.add(QStringLiteral("save") + suffix(kind));
        // With saves false the save is still journalled but returns no snapshot.
        if (!saves)
            return std::nullopt;
        return held(kind);
    }
    bool offerText(const QString& text, ClipboardKind kind = ClipboardKind::clipboard) override
    {
        m_journal.add(QStringLiteral("offer ") + text + suffix(kind));
        if (offers)
            held(kind) = {true, {{"UTF8_STRING", "UTF8_STRING", 8, text.toUtf8()}}};
        return offers;
    }
    bool waitUntilFetched(std::chrono::milliseconds limit) override
    {
        // Journals the limit in milliseconds; for example, a 500 ms limit gives "wait 500".
        m_journal.add(QStringLiteral("wait %1").arg(limit.count()));
        return true;
    }
    void restore(const ClipboardSnapshot& saved, ClipboardKind kind = ClipboardKind::clipboard) override
    {
        m_journal.add(QStringLiteral("restore") + suffix(kind));
        held(kind) = saved;
    }

    ClipboardSnapshot contents;
    ClipboardSnapshot selection;
    bool saves = true;
    bool offers = true;

private:
    static QString suffix(ClipboardKind kind)
    {
        return kind == ClipboardKind::selection ? QStringLiteral(" selection") : QString();
    }
    ClipboardSnapshot& held(ClipboardKind kind) { return kind == ClipboardKind::selection ? selection : contents; }

    FakeJournal& m_journal;
};
