#pragma once

#include <QImage>
#include <QWidget>

class PopBarModel;
class QSequentialAnimationGroup;
class TextInputView;

// The bar's Smart Edit face: the prompt input in a 300 by 50 frame, with a pulsing accent glow over the
// frame's edge; the face is larger than the frame by the glow's room.
class SmartEditFace : public QWidget {
    Q_OBJECT
public:
    explicit SmartEditFace(PopBarModel& bar, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PopBarModel& m_bar;
    TextInputView* m_input;
    QWidget* m_glow;
    QSequentialAnimationGroup* m_pulse;
};
