#pragma once

#include <QPainterPath>
#include <QWidget>

// The "Thinking" label of the bar's loading row, followed by zero to three dots.
class LoadingView : public QWidget {
    Q_OBJECT
public:
    explicit LoadingView(QWidget* parent = nullptr);

    int dotCount() const { return m_dotCount; }
    void setDotCount(int dotCount);
    QString text() const;

    QSize sizeHint() const override;
    // The rounded label it paints, in its own coordinates.
    QPainterPath shape() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int m_dotCount = 0;
};
