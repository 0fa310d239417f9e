#pragma once

#include "settings/Binding.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class CustomTabStyle;

// A page above a strip of tab buttons. The caller owns the selection; `content` builds the page for
// the current selection and is asked again, for a new page, each time another tab is chosen. The
// page left fades out over the new one, and the buttons spring to their new looks.
class ModernTabView : public QWidget {
    Q_OBJECT
public:
    struct Tab {
        QString title;
        QString image; // a symbol name
    };

    ModernTabView(Binding<int> selection, QList<Tab> tabs, std::function<QWidget*()> content,
                  QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }
    // The picture of the page left, while it fades out over the new one.
    QWidget* leavingPage() const { return m_leavingPage; }
    QWidget* strip() const { return m_strip; }
    CustomTabStyle* tabButton(int index) const { return m_buttons.at(index); }
    int count() const { return m_buttons.size(); }

    // A tap on the button of `index`: choosing the tab already selected changes nothing.
    void select(int index);

signals:
    void selectionChanged(int index);

private:
    void showPage();
    void fadeOut(const QPixmap& leaving);

    Binding<int> m_selection;
    std::function<QWidget*()> m_content;
    QList<CustomTabStyle*> m_buttons;
    QWidget* m_pageArea;
    QWidget* m_strip;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_leavingPage;
};
