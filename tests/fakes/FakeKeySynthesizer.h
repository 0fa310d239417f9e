/*
 * Journals window activation, typed characters, chords, finish and stop so a test can check their
 * order; activates and noKeyHeld set its answers.
 */
#pragma once

#include "fakes/FakeJournal.h"
#include "platform/KeySynthesizer.h"

#include <QString>

// Writes every synthesised key into the journal, in a compact form: "type é 5", "chord 9 100000 50".
class FakeKeySynthesizer final : public KeySynthesizer {
public:
    explicit FakeKeySynthesizer(FakeJournal& journal)
        : m_journal(journal)
    {
    }

    bool activateWindow(WindowId window) override
    {
        // The window id is written in hexadecimal; for example, 0x2a00007 gives "activate
        // 2a00007".
        m_journal.add(QStringLiteral("activate %1").arg(window, 0, 16));
        return activates;
    }
    // Not journalled: asked before every key.
    bool waitUntilNoKeyIsHeld(std::chrono::milliseconds) override { return noKeyHeld; }
    void typeCharacter(char32_t character, std::chrono::milliseconds hold) override
    {
        m_journal.add(QStringLiteral("type %1 %2").arg(QString::fromUcs4(&character, 1)).arg(hold.count()));
    }
    void pressChord(uint16_t keyCode, uint64_t modifierFlags, std::chrono::milliseconds hold) override
    {
        // Modifier flags are written in hexadecimal, while the key code and hold time are written
        // in decimal.
        m_journal.add(QStringLiteral("chord %1 %2 %3").arg(keyCode).arg(modifierFlags, 0, 16).arg(hold.count()));
    }
    void finish() override { m_journal.add(QStringLiteral("finish")); }
    void stop() override
    {
        m_journal.add(QStringLiteral("stop"));
        m_stopped = true;
        // After stop, waitUntilNoKeyIsHeld answers false until the test sets noKeyHeld again.
        noKeyHeld = false;
    }
    bool stopped() const override { return m_stopped; }

    bool activates = true;
    bool noKeyHeld = true;

private:
    FakeJournal& m_journal;
    bool m_stopped = false;
};
