/*
 * Records the text and anchor of each share, and keeps only the latest completion callback.
 * finish() clears that callback before running it, so a second finish() does nothing.
 */
#pragma once

#include "platform/SharePicker.h"

#include <QStringList>

// Records what was offered; the test ends the choice with finish().
class FakeSharePicker final : public SharePicker {
public:
    void share(const QString& text, QWidget* anchor, QPoint, std::function<void()> finished) override
    {
        shared.append(text);
        lastAnchor = anchor;
        // A new share replaces the callback of an unfinished one, which then never runs.
        m_finished = std::move(finished);
    }
    void finish()
    {
        // The callback is cleared first, so it may start another share from inside.
        if (auto finished = std::exchange(m_finished, nullptr))
            finished();
    }

    QStringList shared;
    QWidget* lastAnchor = nullptr;

private:
    std::function<void()> m_finished;
};
