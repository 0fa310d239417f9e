#pragma once

#include "actions/ActionBehaviours.h"
#include "windows/HideMode.h"
#include "windows/WindowType.h"

#include <QMap>
#include <QUrl>

#include <functional>

class Clipboard;
class UrlOpener;
class QWidget;

// What each action of the catalogue does when clicked: web search, copy, read aloud, an AI action,
// and Smart Edit. Each returns at once; the work that shows a window runs on the next main-queue
// turn, after the bar has finished handling the click. GUI thread.
class CatalogueBehaviours final : public ActionBehaviours {
public:
    struct Services {
        Clipboard& clipboard;
        UrlOpener& workspace;
        std::function<void(HideMode)> hidePopBar;
        std::function<void(QWidget* view, WindowType type, bool key)> showInPanel;
        // The answer pop-up: text, AI kind, showReadAloudOnly, autoPlayReadAloud.
        std::function<void(const QString&, const LLMAction&, bool, bool)> showPopup;
        std::function<void(const QString& feature, const QMap<QString, QString>& properties)> logAIFeatureUsage;
        std::function<void(const QString& feature)> logFeatureUsage;
        std::function<QWidget*(const QUrl& url)> makeWebSearchPopup;
        // The bar again, with the pinned actions and its Smart Edit input showing.
        std::function<QWidget*(const SelectedTextContext& ctx)> makeCustomEditBar;
    };

    explicit CatalogueBehaviours(Services services);

    PerformAction::Complete webSearch(const WebSearchAction& action) const override;
    PerformAction::Complete copy() const override;
    PerformAction::Complete readAloud() const override;
    PerformAction::Complete aiPrompt(const AiPromptAction& action) const override;
    PerformAction::Complete customEdit() const override;

private:
    void performWebSearch(const QString& searchTemplate, const SelectedTextContext& ctx) const;
    void recordUsage(const QString& feature, const SelectedTextContext& ctx) const;

    Services m_services;
};
