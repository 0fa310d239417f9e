/*
 * Drives a libcurl multi handle from the thread's event loop. Curl names the sockets it waits on
 * through onSocket, and watch keeps a read and a write notifier per socket, enabled as curl asks;
 * curl's time-out requests reach a single-shot timer through onTimer. Either source calls act,
 * which hands the event to curl_multi_socket_action, records each finished transfer's result under
 * its easy handle and then runs `afterAction`. add and remove clear a handle's old result, so
 * result reads none until its next transfer ends.
 */
#include "ai/network/CurlMulti.h"

#include <QSocketNotifier>

#include <mutex>

void readyCurl()
{
    // Concurrent first callers wait for the one init rather than each running it.
    static std::once_flag ready;
    std::call_once(ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

CURLM* newMulti()
{
    readyCurl();
    return curl_multi_init();
}

} // namespace

CurlMulti::CurlMulti(std::function<void()> afterAction)
    : m_multi(newMulti())
    , m_afterAction(std::move(afterAction))
{
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    // CURL_SOCKET_TIMEOUT with no events tells curl to handle its expired time-outs rather than a
    // socket.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlMulti::~CurlMulti()
{
    // Still calls back about the sockets it lets go.
    curl_multi_cleanup(m_multi);
}

void CurlMulti::add(CURL* easy)
{
    // A handle added again after an earlier transfer drops that transfer's result.
    m_results.erase(easy);
    // Curl asks for a time-out of 0 at once: the transfer starts on the next turn of the loop.
    curl_multi_add_handle(m_multi, easy);
}

void CurlMulti::remove(CURL* easy)
{
    m_results.erase(easy);
    curl_multi_remove_handle(m_multi, easy);
}

std::optional<CURLcode> CurlMulti::result(CURL* easy) const
{
    const auto found = m_results.find(easy);
    if (found == m_results.end())
        return std::nullopt;
    return found->second;
}

int CurlMulti::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*)
{
    static_cast<CurlMulti*>(self)->watch(socket, what);
    return 0;
}

int CurlMulti::onTimer(CURLM*, long timeoutMs, void* self)
{
    QTimer& timer = static_cast<CurlMulti*>(self)->m_timer;
    // Curl must not be called back into from here: even a time-out of 0 waits for the loop.
    if (timeoutMs < 0)
        timer.stop();
    else
        timer.start(static_cast<int>(timeoutMs));
    return 0;
}

void CurlMulti::watch(curl_socket_t socket, int what)
{
    // Erasing the watch destroys both of its notifiers.
    if (what == CURL_POLL_REMOVE) {
        m_watches.erase(socket);
        return;
    }
    // The first mention of a socket makes an empty watch.
    Watch& watch = m_watches[socket];
    const auto notifier = [this, socket](std::unique_ptr<QSocketNotifier>& notifier, QSocketNotifier::Type type,
                                         bool wanted) {
        // A notifier is made only when first wanted. Later calls only enable or disable it, so a
        // socket curl stops reading keeps its notifier, disabled.
        if (!notifier && wanted) {
            notifier = std::make_unique<QSocketNotifier>(socket, type);
            const int events = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
            QObject::connect(notifier.get(), &QSocketNotifier::activated,
                             [this, socket, events] { act(socket, events); });
        }
        if (notifier)
            notifier->setEnabled(wanted);
    };
    notifier(watch.read, QSocketNotifier::Read, what & CURL_POLL_IN);
    notifier(watch.write, QSocketNotifier::Write, what & CURL_POLL_OUT);
}

void CurlMulti::act(curl_socket_t socket, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    int left = 0;
    // Only CURLMSG_DONE messages are kept. A later result for the same handle overwrites the
    // earlier one.
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            m_results[message->easy_handle] = message->data.result;
    }
    // A copy: the call may destroy this object, and its members with it.
    const std::function<void()> afterAction = m_afterAction;
    afterAction();
}
