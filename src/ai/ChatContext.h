#pragma once

#include <QString>

// The selection a chat conversation starts from; the fields mirror Text, WebPageURL and BundleID of
// SelectedTextContext.
struct ChatContext {
    QString text;
    QString webPageURL;
    QString bundleID;

    bool operator==(const ChatContext&) const = default;
};
