#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

// One feature of the welcome page: a badge with the symbol, the title and a wrapping description.
class FeatureRow : public QWidget {
    Q_OBJECT
public:
    FeatureRow(const QString& icon, const QString& title, const QString& description, QWidget* parent = nullptr);

    QLabel* descriptionLabel() const { return m_description; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_description;
};

// The first page of the onboarding window: the application's icon, the greeting, what the application
// can do and "Get Started", which runs `onGetStarted`. Content shorter than the page sits in its
// vertical middle; taller content scrolls. It stores nothing.
class OnboardingWelcomeView : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingWelcomeView(std::function<void()> onGetStarted, QWidget* parent = nullptr);

    QAbstractButton* getStartedButton() const { return m_getStarted; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    // The column inside the scroll view: at least as tall as the page.
    QWidget* content() const { return m_content; }
    QLabel* titleLabel() const { return m_title; }
    QWidget* iconView() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeGreeting();
    QWidget* makeFeatures();

    std::function<void()> m_onGetStarted;
    QWidget* m_content;
    QScrollArea* m_scrollArea = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_icon = nullptr;
    QAbstractButton* m_getStarted = nullptr;
};
