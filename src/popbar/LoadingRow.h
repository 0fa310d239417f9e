#pragma once

#include <QRegion>
#include <QTimer>
#include <QWidget>

class LoadingView;
class PopBarModel;

// The bar's face while an action runs: "Thinking" with its ticking dots, and the stop button.
class LoadingRow : public QWidget {
    Q_OBJECT
public:
    explicit LoadingRow(PopBarModel& bar, QWidget* parent = nullptr);

    // What it paints, in its own coordinates: the label and the stop button; the row's room around
    // them is left out.
    QRegion paintedShape() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PopBarModel& m_bar;
    LoadingView* m_label;
    QWidget* m_stop;
    QTimer m_dotTimer;
};
