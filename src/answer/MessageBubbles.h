#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

class ActivityIndicator;
class LiquidGlassButton;
class MarkdownView;
class QLabel;
class QVBoxLayout;

// The tinted, rounded box of one row of the conversation, padded by 8, its parts 6 apart.
class BubbleFrame : public QWidget {
    Q_OBJECT
public:
    BubbleFrame(const QColor& fill, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    QVBoxLayout* column() const { return m_column; }

private:
    QColor m_fill;
    QVBoxLayout* m_column;
};

// A plain text of the conversation in an 18-point font, wrapped, laid out by its own letters' direction.
QLabel* makeConversationText(const QString& text, QFont::Weight weight, QWidget* parent = nullptr);
// An empty text of the conversation in the colour of a failure.
QLabel* makeFailureText(QWidget* parent = nullptr);

// The selected text of a read-aloud pop-up, laid out a piece at a time as the reader gets to it:
// however long the selection (or however costly its letters: a million combining marks), no step
// lays out more than one piece. It opens with the first piece shown.
class ReadAloudTextBox : public BubbleFrame {
    Q_OBJECT
public:
    explicit ReadAloudTextBox(const QString& text, QWidget* parent = nullptr);

    // A piece holds at most pieceLength UTF-16 units, of which at most pieceMarks combining marks or
    // invisible format characters (the costly ones to lay out); it ends after a line break or a space
    // where it can.
    static constexpr qsizetype pieceLength = 500;
    static constexpr qsizetype pieceMarks = 200;

    // The box's width, known before it is laid out: each piece's height follows from it, so no piece
    // is laid out at one width and shown at another (as when the scroll bar comes).
    void setContentWidth(int width);
    // Lays out the next piece.
    void showMore();
    bool showsAll() const { return m_shown == m_text.size(); }
    // The text laid out so far.
    QString shownText() const { return m_text.left(m_shown); }

private:
    void fitHeight(QLabel* piece) const;

    QString m_text;
    qsizetype m_shown = 0;
    bool m_rightToLeft;
    int m_contentWidth = 0;
    QList<QLabel*> m_pieces;
};

// A follow-up question.
class QuestionBubble : public BubbleFrame {
    Q_OBJECT
public:
    explicit QuestionBubble(const QString& question, QWidget* parent = nullptr);
};

// An answer: its caption and play button, then the waiting row, the failure text or the Markdown.
class AnswerBubble : public BubbleFrame {
    Q_OBJECT
public:
    AnswerBubble(const QUuid& id, QWidget* parent = nullptr);

    QUuid id() const { return m_id; }

    // The bubble's width, known before it is laid out, so an answer's height is known as soon as it is shown.
    void setContentWidth(int width);

    // The spinner and the animated waiting text.
    void showWaiting(const QString& text);
    // The short error text of a request that failed before any of its answer came.
    void showFailure(const QString& message);
    // The answer as Markdown. With the same `revision` as the previous call the text only grew, and only
    // its unfinished end is rendered again.
    void showAnswer(const QString& markdown, quint64 revision);
    // The answer's text is final.
    void finishAnswer(const QString& markdown);
    // Part of the answer given last waits for the next frame.
    bool rendersMore() const;
    // A note under a partial answer whose request failed; empty hides it.
    void setIncomplete(const QString& message);
    // The play button shows a spinner while this answer's speech loads.
    void setSpeechLoading(bool loading);

    // The revision of the answer text shown, when an answer (not the waiting or failure row) is shown.
    std::optional<quint64> shownRevision() const { return m_shownRevision; }
    MarkdownView* markdownView() const { return m_markdown; }
    LiquidGlassButton* playButton() const { return m_playButton; }

signals:
    void playClicked();

private:
    void showOnly(QWidget* body);

    QUuid m_id;
    LiquidGlassButton* m_playButton;
    ActivityIndicator* m_playSpinner;
    QWidget* m_waitingRow;
    QLabel* m_waitingText;
    QLabel* m_failure;
    MarkdownView* m_markdown = nullptr;
    QLabel* m_incomplete;
    std::optional<quint64> m_shownRevision;
    int m_contentWidth = 0;
    qsizetype m_directionScanned = 0; // the shown answer's text already tested for right-to-left letters
    bool m_rightToLeft = false;
};
