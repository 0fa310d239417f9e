/*
 * Builds the reports a conversation sends through its update callback, with texts taken first from
 * the installed translations under the "OpenAIPrompt" context and then from the program's own
 * small table. Each report helper chooses a text, a role and a status, and passes them to send(),
 * which wraps them in a ResponseMessage and calls the callback once with the given index. Every
 * report helper marks its message as new, so each report starts a message of its own at that
 * index.
 */
#include "chat/ChatReports.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// The program's own texts for the keys that are not themselves readable: an installed translation
// that has a key comes first.
QString defaultText(const char* key)
{
    // Built once, on the first lookup, and shared by every later call.
    static const QHash<QByteArray, QString> texts{
        {"error_exception", QStringLiteral("Error: %1")},
        {"calling_tool", QStringLiteral("Calling %1…")},
        {"called_tool", QStringLiteral("Called %1")},
    };
    // A key missing from the table comes back as itself, so "Waiting" is shown as written.
    return texts.value(key, QString::fromUtf8(key));
}

} // namespace

namespace ChatReports {

QString localized(const char* key, const char* comment)
{
    // QCoreApplication::translate hands back the source text when no installed translator has the
    // key, so equality with the key is the only sign that no translation exists.
    const QString translated = QCoreApplication::translate("OpenAIPrompt", key, comment);
    // Example: with no translator, "error_exception" comes back unchanged and is replaced by
    // "Error: %1" from the table.
    return translated == QLatin1String(key) ? defaultText(key) : translated;
}

QString localized(const char* key, const char* comment, const QString& argument)
{
    // The key alone, shown when no table has the text, takes no argument.
    const QString text = localized(key, comment);
    // QString::arg on a text without a placeholder warns and leaves the text as it is, so the
    // argument is used only where "%1" appears; "error_exception" with "timeout" gives "Error:
    // timeout".
    return text.contains(QLatin1String("%1")) ? text.arg(argument) : text;
}

void send(const UpdateCallback& update, int index, const QString& text, ResponseMessage::Role role,
          ResponseMessage::Status status, bool isNew)
{
    const ResponseMessage message(text, role, isNew, status);
    update(index, message);
}

void waiting(const UpdateCallback& update, int index)
{
    send(update, index, localized("Waiting", "system info"), ResponseMessage::Role::system,
         ResponseMessage::Status::initial, true);
}

void failure(const UpdateCallback& update, int index, const QString& error)
{
    send(update, index, localized("error_exception", "system info", error), ResponseMessage::Role::system,
         ResponseMessage::Status::failure, true);
}

void incomplete(const UpdateCallback& update, int index, const QString& reason)
{
    send(update, index, localized("The answer is incomplete: %1", "system info", reason), ResponseMessage::Role::system,
         ResponseMessage::Status::failure, true);
}

void roundLimit(const UpdateCallback& update, int index)
{
    send(update, index, localized("Too much rounds, please start a new chat", "system info"),
         ResponseMessage::Role::system, ResponseMessage::Status::failure, true);
}

} // namespace ChatReports
