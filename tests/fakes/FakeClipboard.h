#pragma once

#include "fakes/FakeJournal.h"
#include "platform/Clipboard.h"

// A clipboard in memory that writes each operation into the journal.
class FakeClipboard final : public Clipboard {
public:
    explicit FakeClipboard(FakeJournal& journal) : m_journal(journal) {}

    void setText(const QString& text) override
    {
        m_journal.add(QStringLiteral("set ") + text);
        contents = {true, {{"UTF8_STRING", "UTF8_STRING", 8, text.toUtf8()}}};
    }
    std::optional<ClipboardSnapshot> save() override
    {
        m_journal.add(QStringLiteral("save"));
        if (!saves)
            return std::nullopt;
        return contents;
    }
    bool offerText(const QString& text) override
    {
        m_journal.add(QStringLiteral("offer ") + text);
        if (offers)
            contents = {true, {{"UTF8_STRING", "UTF8_STRING", 8, text.toUtf8()}}};
        return offers;
    }
    bool waitUntilFetched(std::chrono::milliseconds limit) override
    {
        m_journal.add(QStringLiteral("wait %1").arg(limit.count()));
        return true;
    }
    void restore(const ClipboardSnapshot& saved) override
    {
        m_journal.add(QStringLiteral("restore"));
        contents = saved;
    }

    ClipboardSnapshot contents;
    bool saves = true;
    bool offers = true;

private:
    FakeJournal& m_journal;
};
