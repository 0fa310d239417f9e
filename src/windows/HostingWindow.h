#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;

// A top-level window whose whole content is one hosted view.
class HostingWindow : public QWidget {
    Q_OBJECT
public:
    explicit HostingWindow(Qt::WindowFlags flags = {});

    QWidget* contentView() const { return m_content; }

    // Hosts `view` (the window takes it over), or nothing. The view held before is hidden and taken out
    // of the window at once, and deleted when control returns to the event loop: it may be the very view
    // whose action asked for the change.
    void setContentView(QWidget* view);

protected:
    // The view hosted now and those hosted from now on lie in a scroll area: a window smaller than its view
    // shows a part of it.
    void hostInScrollArea();
    // The scroll area hosting the view, if any.
    QScrollArea* scrollArea() const { return m_scrollArea; }

private:
    QPointer<QWidget> m_content;
    QScrollArea* m_scrollArea = nullptr;
};
