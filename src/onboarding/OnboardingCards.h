#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLabel;
class SymbolBox;

// One choice of a setup step: symbol, title and description, and a mark that shows whether it is the
// chosen one. The whole card is the button. It does not change its selection itself: the page tells
// it with `setSelected` after the choice changed.
class OptionCard : public QAbstractButton {
    Q_OBJECT
public:
    OptionCard(const QString& icon, const QString& title, const QString& description, bool isSelected,
               std::function<void()> onTap, QWidget* parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

    const SymbolBox* iconView() const { return m_icon; }
    const SymbolBox* markView() const { return m_mark; }
    QLabel* descriptionLabel() const { return m_description; }
    QColor surfaceColor() const;
    QColor borderColor() const;

    static constexpr qreal cornerRadius = 12;
    static constexpr qreal borderWidth = 2;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSelection();

    bool m_isSelected;
    SymbolBox* m_icon;
    SymbolBox* m_mark;
    QLabel* m_description;
};

// A card that explains something: symbol, title and description on the card surface. No action.
class InfoCard : public QWidget {
    Q_OBJECT
public:
    InfoCard(const QString& icon, const QString& title, const QString& description, QWidget* parent = nullptr);

    QLabel* descriptionLabel() const { return m_description; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_description;
};
