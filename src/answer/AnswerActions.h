#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class Accessibility;
class Clipboard;
class NoteStore;
class QWidget;
class SharePicker;

// What the answer pop-up does with its latest answer: copy it, share it, keep it as a note, or put it
// in place of the selection in the application it came from. While the answer is still waiting
// there is nothing to act on, and these do nothing: the waiting text must never reach the user's
// clipboard or document. GUI thread; a long answer is converted on the task pool first, and what
// waits on its conversion is dropped with this object.
class AnswerActions {
    Q_DECLARE_TR_FUNCTIONS(AnswerActions)
public:
    struct Services {
        Clipboard& clipboard;
        SharePicker& sharePicker;
        NoteStore& notes;
        Accessibility& accessibility;
        std::function<void(const QString&)> logFeatureUsage;
        std::function<void()> closePanel;               // closes the pop-up's panel
        std::function<void(const QString&)> showNotice; // a line in the pop-up telling what happened
        // Tells the user, once the pop-up is gone, that the answer could not be inserted.
        std::function<void(const QString&)> reportFailure;
    };

    // `answer` gives the latest answer, or none while it is still waiting; `selectedText` is the
    // selection the pop-up was opened with.
    AnswerActions(Services services, QString selectedText, std::function<std::optional<QString>()> answer);

    void copyAnswer();
    // Offers the answer's text below `anchor`'s `position`; the pop-up stays open.
    void shareAnswer(QWidget* anchor, QPoint position);
    void saveAnswerToNotes();
    // Closes the pop-up and inserts the answer where the selection came from. An answer of several
    // lines meant for a terminal is not inserted, since a shell would run its lines: it is left on the
    // clipboard, and the pop-up stays open and says so.
    void replaceSelection();

    // The note's name: "Prompt: " and the first 50 characters of the selection.
    QString noteName() const;

    // The pause before the replacement is inserted, which leaves the source window time to take the
    // focus back once the pop-up has closed.
    static constexpr int replaceDelayMs = 300;

private:
    void insertAfterClosing(const QString& text);

    Services m_services;
    QString m_selectedText;
    std::function<std::optional<QString>()> m_answer;
    QObject m_receiver; // of the conversions
};
