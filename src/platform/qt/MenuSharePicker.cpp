/*
 * Shares text through a pop-up menu whose actions copy it, email it or save it. Every path ends in
 * exactly one call to `finished`. The shared `chosen` flag lets a dismissed menu call `finished`
 * without doubling the call of a picked item. Save as hands `finished` to the dialog, which calls
 * it when it closes. The menu and the dialog both delete themselves on close.
 */
#include "platform/qt/MenuSharePicker.h"

#include "base/AtomicFileWrite.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/UrlOpener.h"

#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

MenuSharePicker::MenuSharePicker(Clipboard& clipboard, UrlOpener& opener, NotificationCenter& notifications)
    : m_clipboard(clipboard)
    , m_opener(opener)
    , m_notifications(notifications)
{
}

QUrl MenuSharePicker::emailAddress(const QString& text)
{
    QUrl address(QStringLiteral("mailto:"));
    // Fully encoded: "&", "=", "#" and line breaks in the text must not end the body.
    address.setQuery(QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(text)), QUrl::StrictMode);
    return address;
}

void MenuSharePicker::share(const QString& text, QWidget* anchor, QPoint position, std::function<void()> finished)
{
    auto* menu = new QMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Shared by the actions and the hide handler, which run after share has returned; the
    // shared_ptr keeps it alive for all of them.
    auto chosen = std::make_shared<bool>(false);

    menu->addAction(tr("Copy"), [this, text, chosen, finished] {
        *chosen = true;
        m_clipboard.setText(text);
        finished();
    });
    menu->addAction(tr("Email"), [this, text, chosen, finished] {
        *chosen = true;
        m_opener.openUrl(emailAddress(text));
        finished();
    });
    // `finished` is not called here: saveAs passes it to the dialog, which calls it when it
    // closes.
    menu->addAction(tr("Save as…"), [this, text, anchor, chosen, finished] {
        *chosen = true;
        saveAs(text, anchor, finished);
    });
    // A chosen item runs after the menu has hidden, within the same click: look one turn later.
    QObject::connect(menu, &QMenu::aboutToHide, [chosen, finished] {
        // If no item has set the flag by then, the menu was dismissed, and `finished` runs here
        // instead.
        QTimer::singleShot(0, [chosen, finished] {
            if (!*chosen)
                finished();
        });
    });
    // Without an anchor, `position` is taken to be global already.
    menu->popup(anchor ? anchor->mapToGlobal(position) : position);
}

void MenuSharePicker::saveAs(const QString& text, QWidget* anchor, const std::function<void()>& finished)
{
    auto* dialog = new QFileDialog(anchor, tr("Save as…"), QString(), tr("Text (*.txt *.md)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    // Only a failure is reported, as a log line and a desktop notification; a success is silent.
    QObject::connect(dialog, &QFileDialog::fileSelected, [this, text](const QString& path) {
        const std::optional<QString> failure = writeFileAtomically(path, text.toUtf8());
        if (!failure)
            return;
        logWarning(QStringLiteral("Failed to save the answer to ") + path + QStringLiteral(": ") + *failure);
        //: Notification title when "Save as…" could not write the answer's file
        m_notifications.postNotification(tr("Answer Not Saved"),
                                         //: Notification text; %1 is the chosen file, %2 why it could not be written
                                         tr("QuillmothAI could not save the answer to %1 (%2).").arg(path, *failure));
    });
    // QDialog::finished fires on accept and on cancel, so the caller hears back either way.
    QObject::connect(dialog, &QDialog::finished, [finished] { finished(); });
    dialog->open();
}
