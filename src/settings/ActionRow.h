#pragma once

#include "actions/PerformAction.h"

#include <QWidget>

class ActionPreferences;
class CircleSymbolButton;
class QVariantAnimation;

// One action on the Actions page: its icon on a pale hue of its own, its title, buttons that move it
// one place up or down in the user's order (not while searching), and the pin button that puts it on
// the bar or takes it off. Lit while the pointer is over it; a tap selects its action.
class ActionRow : public QWidget {
    Q_OBJECT
public:
    ActionRow(PerformAction action, ActionPreferences& preferences, QWidget* parent = nullptr);

    const PerformAction& action() const { return m_action; }
    QString identifier() const { return m_action.actionMeta().identifier; }

    bool isPinned() const;
    bool isHovering() const { return m_isHovering; }
    // How far the highlight has faded in, from 0 to 1.
    qreal highlightLevel() const { return m_highlightLevel; }

    CircleSymbolButton* moveUpButton() const { return m_moveUp; }
    CircleSymbolButton* moveDownButton() const { return m_moveDown; }
    CircleSymbolButton* pinButton() const { return m_pin; }
    bool showsMoveButtons() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovering(bool hovering);
    void showPinState();
    void showSearchState();

    PerformAction m_action;
    ActionPreferences& m_preferences;
    QWidget* m_moveButtons;
    CircleSymbolButton* m_moveUp;
    CircleSymbolButton* m_moveDown;
    CircleSymbolButton* m_pin;
    QVariantAnimation* m_highlightFade;
    bool m_isHovering = false;
    bool m_pressed = false;
    qreal m_highlightLevel = 0;
};
