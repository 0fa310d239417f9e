#pragma once

#include <QTimer>
#include <QWidget>

class LoadingView;
class PopBarModel;

// The bar's face while an action runs: "Thinking" with its ticking dots, and the stop button.
class LoadingRow : public QWidget {
    Q_OBJECT
public:
    explicit LoadingRow(PopBarModel& bar, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PopBarModel& m_bar;
    LoadingView* m_label;
    QTimer m_dotTimer;
};
