/*
 * Runs every accessibility-bus question on one worker thread that alone owns the AtSpiSession.
 * Each public method wraps its question into a job through ask(), which queues it with enqueue()
 * and waits on a future no longer than the caller's limit. On the worker, run() prepares the
 * session once, then takes jobs in order until the destructor sets m_stopping. The mutex guards
 * the queue and the stop flag, and the condition variable wakes the worker for either.
 */
#include "platform/x11/AtSpiClient.h"

#include "platform/x11/AtSpiSession.h"

#include <future>
#include <memory>

namespace {
// Questions waiting beyond this are refused at once: the bus is not answering.
constexpr size_t kMaxWaitingJobs = 4;
// Starting the accessibility bus and its registry may take this long; a question waits far less.
constexpr std::chrono::milliseconds kPrepareLimit{1000};
} // namespace

AtSpiClient::AtSpiClient()
    : m_thread([this] { run(); })
{
}

AtSpiClient::~AtSpiClient()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is set under the lock so the worker, which checks it in its wait predicate,
        // cannot miss the wake-up.
        m_stopping = true;
    }
    m_wake.notify_all();
    // Joining waits for any job in progress to end. Jobs still queued never run; they are
    // destroyed with the deque.
    m_thread.join();
}

std::optional<AccessibleElement> AtSpiClient::focusedElement(std::chrono::milliseconds limit)
{
    return ask<AccessibleElement>(
        limit, [deadline = deadlineIn(limit)](AtSpiSession& session) { return session.focusedElement(deadline); });
}

std::optional<AccessibleElement> AtSpiClient::elementUnderPointer(std::chrono::milliseconds limit)
{
    return ask<AccessibleElement>(
        limit, [deadline = deadlineIn(limit)](AtSpiSession& session) { return session.elementUnderPointer(deadline); });
}

std::optional<QString> AtSpiClient::selectedText(WindowId window, std::chrono::milliseconds limit)
{
    return ask<QString>(limit, [window, deadline = deadlineIn(limit)](AtSpiSession& session) {
        return session.selectedText(window, deadline);
    });
}

std::optional<int> AtSpiClient::focusedRole(WindowId window, std::chrono::milliseconds limit)
{
    return ask<int>(limit, [window, deadline = deadlineIn(limit)](AtSpiSession& session) {
        return session.focusedRole(window, deadline);
    });
}

template <typename T>
std::optional<T> AtSpiClient::ask(std::chrono::milliseconds limit,
                                  std::function<std::optional<T>(AtSpiSession&)> question)
{
    // The answer outlives a caller that stopped waiting.
    auto answer = std::make_shared<std::promise<std::optional<T>>>();
    std::future<std::optional<T>> future = answer->get_future();
    // The job holds its own share of the promise, so the worker can still set a value after ask()
    // has returned and dropped its future.
    if (!enqueue([answer, question](AtSpiSession& session) { answer->set_value(question(session)); }))
        return std::nullopt;
    // A full queue or a late answer both give none. With a limit of 50 ms, a question still queued
    // behind a slow one after 50 ms returns none, and its answer, when it comes, is discarded.
    if (future.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

bool AtSpiClient::enqueue(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        // At most kMaxWaitingJobs wait at a time. The next one is refused at once rather than
        // queued.
        if (m_jobs.size() >= kMaxWaitingJobs)
            return false;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

void AtSpiClient::run()
{
    AtSpiSession session;
    // Preparation runs before the first job, on this thread and with its own longer limit.
    // Questions queued meanwhile keep waiting and may time out on the caller's side.
    session.prepare(deadlineIn(kPrepareLimit));
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Stopping takes priority over pending work: once the flag is set, the loop ends even
            // if jobs remain.
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The job runs outside the lock, so callers can keep queueing, or be refused, while the
        // bus is slow.
        job(session);
    }
}
