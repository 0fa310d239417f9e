#pragma once

#include <QTimer>

#include <curl/curl.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;

// Runs curl_global_init once per process, on whichever thread first uses curl: curl_easy_init would
// otherwise run it itself, unguarded against another thread doing the same.
void readyCurl();

// A libcurl multi handle driven by the event loop of the thread that made it: its sockets are
// watched by socket notifiers and its time-outs kept by a timer, so that no transfer blocks that
// thread. Lives and is destroyed on that thread.
class CurlMulti {
public:
    // `afterAction` runs each time curl has acted, once curl has returned: it may remove a transfer,
    // or destroy this multi handle.
    explicit CurlMulti(std::function<void()> afterAction);
    ~CurlMulti();
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    void add(CURL* easy);
    void remove(CURL* easy);
    // How the transfer of `easy` ended; none while it runs.
    std::optional<CURLcode> result(CURL* easy) const;

private:
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);
    void watch(curl_socket_t socket, int what);
    void act(curl_socket_t socket, int events);

    CURLM* m_multi;
    QTimer m_timer;
    std::map<curl_socket_t, Watch> m_watches;
    std::map<CURL*, CURLcode> m_results;
    std::function<void()> m_afterAction;
};
