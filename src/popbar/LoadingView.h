#pragma once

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int m_dotCount = 0;
};
