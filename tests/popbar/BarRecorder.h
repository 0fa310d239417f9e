#pragma once

#include "actions/ActionBehaviours.h"
#include "popbar/PopBarServices.h"
#include "shared/PauseModel.h"

#include <string>
#include <vector>

// Collaborators of a bar that write what happens to one log, in order: behaviours run, hides and
// closes asked for, with the bar's loading state at that moment.
class BarRecorder {
public:
    PopBarServices services()
    {
        PopBarServices s;
        s.pauseModel = &pause;
        s.showOnSelection = [this] { return showOnSelection; };
        s.canShowDropdownBelow = [this](int) { return listFitsBelow; };
        s.hidePopBarOriginal = [this] { log.push_back("hide original, loading " + loadingText()); };
        s.closePopBar = [this] { log.push_back("close"); };
        s.behaviours = &behaviours;
        s.smartEditDisappeared = [this] { log.push_back("smart edit gone"); };
        return s;
    }

    // An action whose behaviour logs "complete <id> on <text>, loading <on|off>"; none when asked.
    PerformAction action(const QString& id, bool withBehaviour = true,
                         const QString& icon = QStringLiteral("symbol:star"))
    {
        GenericAction meta;
        meta.title = id;
        meta.icon = icon;
        meta.identifier = id;
        PerformAction::Complete complete;
        if (withBehaviour)
            complete = [this, id](const SelectedTextContext& ctx) {
                log.push_back("complete " + id.toStdString() + " on " + ctx.Text.toStdString() + ", loading "
                              + loadingText());
            };
        return PerformAction(meta, complete);
    }

    std::string loadingText() const { return isLoading && isLoading() ? "on" : "off"; }

    // The behaviours of the catalogue; the AI one logs "ai <identifier> on <text>".
    class LoggingBehaviours final : public ActionBehaviours {
    public:
        explicit LoggingBehaviours(std::vector<std::string>& log)
            : m_log(log)
        {
        }
        PerformAction::Complete aiPrompt(const AiPromptAction& ai) const override
        {
            return recorder("ai " + ai.action.identifier().toStdString());
        }
        PerformAction::Complete webSearch(const WebSearchAction&) const override { return recorder("webSearch"); }
        PerformAction::Complete copy() const override { return recorder("copy"); }
        PerformAction::Complete readAloud() const override { return recorder("readAloud"); }
        PerformAction::Complete customEdit() const override { return recorder("customEdit"); }

    private:
        PerformAction::Complete recorder(const std::string& what) const
        {
            return [this, what](const SelectedTextContext& ctx) {
                m_log.push_back(what + " on " + ctx.Text.toStdString());
            };
        }
        std::vector<std::string>& m_log;
    };

    PauseModel pause;
    bool showOnSelection = true;
    bool listFitsBelow = true;
    std::function<bool()> isLoading;
    std::vector<std::string> log;
    LoggingBehaviours behaviours{log};
};
