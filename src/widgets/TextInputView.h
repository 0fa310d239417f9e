#pragma once

#include <QWidget>

#include <functional>

class BarIconTile;
class QLineEdit;
class QVariantAnimation;

// A one-line prompt field with a placeholder and a submit button, framed by a border whose colours
// turn once every 3 seconds. It takes the keyboard focus 0.2 s after it comes on screen; Return
// without modifiers submits, also when the field is empty, and the text stays.
class TextInputView : public QWidget {
    Q_OBJECT
public:
    TextInputView(const QString& placeHolder, bool isGradientActive, std::function<void()> onSubmit,
                  QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool isPlaceHolderShown() const;

    QSize sizeHint() const override;

signals:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRectF fieldArea() const;

    QString m_placeHolder;
    bool m_isGradientActive;
    std::function<void()> m_onSubmit;
    QLineEdit* m_field;
    BarIconTile* m_submit;
    QVariantAnimation* m_rotation;
};
