#pragma once

#include <chrono>
#include <functional>

class QNetworkReply;

// Calls `onTimeout` once `reply` has gone `interval` without sending or receiving anything, so a long
// answer that keeps arriving is never cut off while a stalled one is.
void watchInactivity(QNetworkReply* reply, std::chrono::milliseconds interval, std::function<void()> onTimeout);
