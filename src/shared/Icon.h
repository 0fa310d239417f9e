#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

// What an icon string asks to draw. The prefix "file://" names an image file, "symbol:" a symbol,
// "emoji:" an emoji and "text:" a short text; otherwise a symbol name and a label of one to three
// characters separated by blanks give a labelled symbol. Anything else draws a plain symbol.
struct IconForm {
    enum class Kind { File, Symbol, Emoji, Text, LabelledSymbol, PlainSymbol };

    Kind kind;
    QString value; // the path, symbol name, emoji or text
    QString label; // the label of a labelled symbol

    // Every form but the plain symbol is padded, given its background and rounded.
    bool decorated() const { return kind != Kind::PlainSymbol; }

    bool operator==(const IconForm&) const = default;
};

IconForm parseIconForm(const QString& text);

// Draws an action's icon string at `size` points. Symbols and texts take the palette's window-text
// colour, as the caller sets it.
class Icon : public QWidget {
    Q_OBJECT
public:
    Icon(const QString& text, qreal size, std::optional<QColor> backgroundColor = std::nullopt,
         QWidget* parent = nullptr);

    const IconForm& form() const { return m_form; }
    QSize sizeHint() const override { return m_outerSize; }

    static constexpr qreal padding = 5;
    static constexpr qreal cornerRadius = 8;
    // The size at which a symbol without a frame is drawn: that of body text.
    static constexpr qreal naturalSymbolSize = 17;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF contentSize() const;
    void paintContent(QPainter& painter, const QRectF& box) const;
    QFont textFont(qreal pixelSize, QFont::Weight weight) const;

    IconForm m_form;
    qreal m_size;
    std::optional<QColor> m_backgroundColor;
    QImage m_fileImage;
    QSize m_outerSize;
};
