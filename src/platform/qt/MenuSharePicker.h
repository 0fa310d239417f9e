#pragma once

#include "platform/SharePicker.h"

#include <QCoreApplication>

class Clipboard;
class NotificationCenter;
class UrlOpener;

// The ways of sharing on a Linux desktop, as a menu: copy the text, write an email with it through
// the mail program (a "mailto:" address), or save it as a text file; a file that could not be saved
// is told in a desktop notification.
class MenuSharePicker final : public SharePicker {
    Q_DECLARE_TR_FUNCTIONS(MenuSharePicker)
public:
    MenuSharePicker(Clipboard& clipboard, UrlOpener& opener, NotificationCenter& notifications);

    void share(const QString& text, QWidget* anchor, QPoint position, std::function<void()> finished) override;

    // The mail address that opens a new message with `text` as its body.
    static QUrl emailAddress(const QString& text);

private:
    void saveAs(const QString& text, QWidget* anchor, const std::function<void()>& finished);

    Clipboard& m_clipboard;
    UrlOpener& m_opener;
    NotificationCenter& m_notifications;
};
