#pragma once

#include <QAbstractButton>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class UrlOpener;

// "Version 1.2 (45)" from the application's version values "CFBundleShortVersionString" and
// "CFBundleVersion"; none unless both are there and are text.
std::optional<QString> versionLine(const QVariantMap& info);

// The application's own information values, from what the build fixed; a value left empty is absent.
QVariantMap applicationVersionInfo();

// The content of the About window: the application's icon, name and version, a short description
// and a "Send Feedback" row that opens the maker's feedback page in the browser.
class AboutSettingsView : public QWidget {
    Q_OBJECT
public:
    AboutSettingsView(const QVariantMap& versionInfo, UrlOpener& urlOpener, const QString& feedbackAddress,
                      QWidget* parent = nullptr);

    QScrollArea* scrollArea() const { return m_scrollArea; }
    QWidget* iconView() const { return m_icon; }
    QLabel* versionLabel() const { return m_version; }
    QAbstractButton* feedbackButton() const { return m_feedback; }

    // Opens the feedback page; an address that is not one does nothing.
    void sendFeedback();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeHeader(const QVariantMap& versionInfo);
    QWidget* makeAboutSection();

    UrlOpener& m_urlOpener;
    QString m_feedbackAddress;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_icon = nullptr;
    QLabel* m_version = nullptr;
    QAbstractButton* m_feedback = nullptr;
};
