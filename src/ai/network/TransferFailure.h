#pragma once

#include "ai/network/EnvironmentProxy.h"

#include <QString>
#include <QUrl>

#include <curl/curl.h>

#include <chrono>

// A transfer libcurl ended with an error, and what the user reads of it: what failed, in plain
// words, naming the host (with its port where one was reached for) or the proxy, then curl's own
// detail where it tells more.
struct TransferFailure {
    CURLcode code = CURLE_OK;
    QUrl url;
    EnvironmentProxy proxy;
    long proxyStatus = 0;  // the proxy's answer to CONNECT; 0 when none came
    long systemError = 0;  // errno of a failed connect
    bool answered = false; // the service's head came
    QString detail;        // curl's own words
    std::chrono::milliseconds connectTimeout{0};

    QString message() const;
};

// What the user reads of a request to `url` where nothing moved for `timeout`.
QString silenceMessage(const QUrl& url, std::chrono::milliseconds timeout);
