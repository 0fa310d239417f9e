#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <array>

// The row shown while speech is fetched: "--:--" on both sides of 30 bars of random height that
// pulse from left to right, with a spinner over them.
class LoadingPlayerView : public QWidget {
    Q_OBJECT
public:
    explicit LoadingPlayerView(double animationAmount = 1.0, QWidget* parent = nullptr);

    static constexpr int barCount = 30;

    // The opacity of bar `index` after `seconds` of the pulse that starts when the row is shown.
    double barOpacity(int index, double seconds) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Bars;

    double m_animationAmount;
    double m_targetAmount;
    std::array<int, barCount> m_barHeights{};
    QElapsedTimer m_clock;
    QTimer m_frameTimer;
    Bars* m_bars;
};
