#pragma once

#include "platform/AccessibilityBackend.h"
#include "platform/WindowId.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class AtSpiSession;

// Questions to the accessibility bus (AT-SPI), asked on a thread of its own over a connection that
// thread alone uses, so that a program that is slow to answer never holds the caller longer than
// the caller's limit (a late answer is none) and nothing of the bus ever runs on the caller's thread.
class AtSpiClient {
public:
    AtSpiClient();
    ~AtSpiClient();
    AtSpiClient(const AtSpiClient&) = delete;
    AtSpiClient& operator=(const AtSpiClient&) = delete;

    std::optional<AccessibleElement> focusedElement(std::chrono::milliseconds limit);
    std::optional<AccessibleElement> elementUnderPointer(std::chrono::milliseconds limit);

    // The text selected in the focused element of the program that made `window`; none when it is
    // longer than X11Selection::longestText (no more characters than that are asked for).
    std::optional<QString> selectedText(WindowId window, std::chrono::milliseconds limit);

    // The AT-SPI role of the focused element of the program that made `window` (AtSpiRoles.h).
    std::optional<int> focusedRole(WindowId window, std::chrono::milliseconds limit);

private:
    using Job = std::function<void(AtSpiSession&)>;

    template <typename T>
    std::optional<T> ask(std::chrono::milliseconds limit, std::function<std::optional<T>(AtSpiSession&)> question);
    bool enqueue(Job job);
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};
