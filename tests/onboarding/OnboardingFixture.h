#pragma once

#include "capture/Accessibility.h"
#include "fakes/FakeAccessibilityBackend.h"
#include "fakes/FakeAppIdentity.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeKeySynthesizer.h"
#include "onboarding/OnboardingServices.h"
#include "platform/LoginItemService.h"
#include "shared/ColorTheme.h"
#include "shared/SettingsStore.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// A login item that writes each registration into the journal the settings writes go to.
class JournalLoginItemService final : public LoginItemService {
public:
    explicit JournalLoginItemService(FakeJournal& journal)
        : m_journal(journal)
    {
    }

    bool isEnabled() override { return enabled; }
    std::optional<QString> registerLoginItem() override
    {
        m_journal.add(QStringLiteral("register login item"));
        if (failure)
            return failure;
        enabled = true;
        return std::nullopt;
    }
    std::optional<QString> unregisterLoginItem() override
    {
        m_journal.add(QStringLiteral("unregister login item"));
        enabled = false;
        return std::nullopt;
    }

    bool enabled = false;
    std::optional<QString> failure;

private:
    FakeJournal& m_journal;
};

// Onboarding over fakes and a settings file of its own; every settings write goes into the journal
// as "key = value".
class OnboardingFixture : public ::testing::Test {
protected:
    OnboardingFixture()
    {
        ColorTheme::setColorScheme(ColorTheme::Scheme::Dark);
        QObject::connect(&settings, &SettingsStore::valueChanged, [this](const QString& name) {
            const QJsonValue value = settings.value(name);
            journal.add(name + QStringLiteral(" = ") + (value.isBool() ? (value.toBool() ? "true" : "false") : "?"));
        });
    }

    ~OnboardingFixture() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    OnboardingServices services() { return {settings, loginItems, accessibility}; }

    // Runs the queued turns of the event loop and brings the animations under `root` to their end.
    static void settle(QWidget* root)
    {
        QCoreApplication::processEvents();
        // Watched from the start: an animation ending may delete others.
        QList<QPointer<QAbstractAnimation>> animations;
        for (QAbstractAnimation* animation : root->findChildren<QAbstractAnimation*>())
            animations.append(animation);
        for (const QPointer<QAbstractAnimation>& animation : animations) {
            if (animation && animation->state() == QAbstractAnimation::Running)
                animation->setCurrentTime(animation->totalDuration());
        }
        QCoreApplication::processEvents();
    }

    static void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Answers the accessibility alert, once it is up, with `button`; `whileShown` runs first.
    static void answerAlertWith(const QString& button, std::function<void()> whileShown = {})
    {
        QTimer::singleShot(0, [button, whileShown] {
            auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(alert, nullptr);
            if (whileShown)
                whileShown();
            for (QAbstractButton* choice : alert->buttons()) {
                if (choice->text() == button)
                    choice->click();
            }
        });
    }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    FakeJournal journal;
    JournalLoginItemService loginItems{journal};
    FakeAccessibilityBackend accessibilityBackend;
    FakeJournal inputJournal;
    FakeKeySynthesizer keys{inputJournal};
    FakeClipboard clipboard{inputJournal};
    FakeAppIdentity identity;
    Accessibility accessibility{accessibilityBackend, keys, clipboard, identity};
};
