#pragma once

#include "popbar/PopBarModel.h"

#include <QRegion>
#include <QWidget>

#include <optional>

class DelayScheduler;

// The content of the floating action bar shown next to the pointer over a selection. A new view is
// made for every showing. It shows one of four faces, chosen anew whenever its state changes: the
// loading row, the Smart Edit input, the compact button, or the full bar.
class PopBarView : public QWidget {
    Q_OBJECT
public:
    PopBarView(QList<PerformAction> actions, QList<PerformAction> moreActions, SelectedTextContext ctx,
               std::function<void()> onClick, bool isCustomEditVisible, PopBarServices services,
               DelayScheduler& scheduler, QWidget* parent = nullptr);
    ~PopBarView() override;

    PopBarModel& model() { return m_model; }
    // A bar made ahead of its selection, never shown, takes it and is drawn for it at once.
    void takeSelection(SelectedTextContext ctx);
    PopBarFace face() const { return m_face; }
    QWidget* faceWidget() const { return m_faceWidget; }

protected:
    bool event(QEvent* event) override;

private:
    void scheduleRedraw();
    void redraw();
    void updatePanelShape();
    // What the face paints, in its own coordinates; none: all of it.
    std::optional<QRegion> paintedShape() const;
    QWidget* makeFace(PopBarFace face);

    PopBarModel m_model;
    DelayScheduler& m_scheduler;
    PopBarFace m_face;
    QWidget* m_faceWidget = nullptr;
    bool m_redrawPending = false;
    QMetaObject::Connection m_placedBelow; // to the panel that hosts the view
};
