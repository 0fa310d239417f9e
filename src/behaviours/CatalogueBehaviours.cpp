#include "behaviours/CatalogueBehaviours.h"

#include "actions/WebSearchAddress.h"
#include "base/MainQueue.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/UrlOpener.h"

CatalogueBehaviours::CatalogueBehaviours(Services services)
    : m_services(std::move(services))
{
}

PerformAction::Complete CatalogueBehaviours::webSearch(const WebSearchAction& action) const
{
    return [this, action](const SelectedTextContext& ctx) { performWebSearch(action.searchURL(), ctx); };
}

void CatalogueBehaviours::performWebSearch(const QString& searchTemplate, const SelectedTextContext& ctx) const
{
    const std::optional<QUrl> address = webSearchAddress(searchTemplate, ctx.Text);
    if (!address) {
        logWarning(QStringLiteral("Invalid search URL template: ") + searchTemplate);
        return;
    }
    logDebug(address->scheme());
    if (!opensInWebSearchPopup(searchTemplate)) {
        m_services.workspace.openUrl(*address);
        return;
    }
    MainQueue::post([this, url = *address] {
        m_services.hidePopBar(HideMode::original);
        // Showing a panel closes the one before: the bar goes even when the hide left it open.
        m_services.showInPanel(m_services.makeWebSearchPopup(url), WindowType::Closable, true);
    });
}

PerformAction::Complete CatalogueBehaviours::copy() const
{
    return [this](const SelectedTextContext& ctx) { m_services.clipboard.setText(ctx.Text); };
}

void CatalogueBehaviours::recordUsage(const QString& feature, const SelectedTextContext& ctx) const
{
    m_services.logAIFeatureUsage(
        feature,
        {{QStringLiteral("viewMode"), QStringLiteral("showing_popupview")}, {QStringLiteral("app"), ctx.BundleID}});
    m_services.logFeatureUsage(feature);
}

PerformAction::Complete CatalogueBehaviours::readAloud() const
{
    return [this](const SelectedTextContext& ctx) {
        MainQueue::post([this, ctx] {
            recordUsage(QStringLiteral("Read Aloud"), ctx);
            m_services.showPopup(ctx.Text, LLMAction(LLMAction::Kind::respondToThis), true, true);
        });
    };
}

PerformAction::Complete CatalogueBehaviours::aiPrompt(const AiPromptAction& action) const
{
    return [this, action](const SelectedTextContext& ctx) {
        MainQueue::post([this, action, ctx] {
            recordUsage(action.action.identifier(), ctx);
            m_services.showPopup(ctx.Text, action.action, false, false);
        });
    };
}

PerformAction::Complete CatalogueBehaviours::customEdit() const
{
    return [this](const SelectedTextContext& ctx) {
        MainQueue::post([this, ctx] {
            m_services.hidePopBar(HideMode::original);
            // A key panel, so that the prompt field takes typing.
            m_services.showInPanel(m_services.makeCustomEditBar(ctx), WindowType::Transparent, true);
        });
    };
}
