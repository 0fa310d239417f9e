#pragma once

#include "actions/PerformAction.h"
#include "popbar/PopBarFace.h"
#include "popbar/PopBarServices.h"

#include <QList>
#include <QObject>

// The state of one showing of the pop-up bar and what its controls do. Every showing has a model of
// its own, made for it or made ahead and never shown, so each starts closed, empty and not loading.
class PopBarModel : public QObject {
    Q_OBJECT
public:
    PopBarModel(QList<PerformAction> actions, QList<PerformAction> moreActions, SelectedTextContext ctx,
                std::function<void()> onClick, bool isCustomEditVisible, PopBarServices services,
                QObject* parent = nullptr);

    const QList<PerformAction>& actions() const { return m_actions; }
    const QList<PerformAction>& moreActions() const { return m_moreActions; }
    const SelectedTextContext& ctx() const { return m_ctx; }
    // A model made ahead of its selection, never shown, takes it: it is then the model a bar made for
    // `ctx` now would have.
    void takeSelection(SelectedTextContext ctx);
    // Whether the overflow list opens below the row, the row then first; else above it, with its room
    // kept above the row while it is closed.
    bool canShowDropdownBelow() const { return m_canShowDropdownBelow; }
    // The bar hangs below the pointer: its row comes first, under the pointer, and the list opens below.
    void hangBelowPointer();

    PopBarFace face() const;
    qreal windowHeight() const;

    bool isLoading() const { return m_isLoading; }
    // Loading, mirrored into the pause flag so the selection monitor rests while it lasts (the Smart
    // Edit submit and the stop button). Only the pause the load raised is lifted: one the user set,
    // before or meanwhile, stays.
    void setLoading(bool loading);
    // Loading alone, as a bar button and an overflow row raise and lower it.
    void setLoadingFlag(bool loading);

    bool showDropdown() const { return m_showDropdown; }
    void setShowDropdown(bool show);

    bool isCompactMode() const { return m_isCompactMode; }
    void leaveCompactMode();

    QString inputText() const { return m_inputText; }
    void setInputText(const QString& text);

    int dotCount() const { return m_dotCount; }
    void tickDots();

    // The controls.
    void runButtonAction(const PerformAction& action);
    void submitSmartEdit();
    void stop();
    void closeBar();
    void smartEditDisappeared();

    // Called when something the face depends on changed outside the bar (the "showOnSelection" setting).
    void refresh();

signals:
    void changed();

private:
    void setFlag(bool& flag, bool value);
    void setPauseForLoading(bool pause);

    QList<PerformAction> m_actions;
    QList<PerformAction> m_moreActions;
    SelectedTextContext m_ctx;
    std::function<void()> m_onClick;
    bool m_isCustomEditVisible;
    PopBarServices m_services;

    bool m_showDropdown = false;
    int m_dotCount = 0;
    QString m_inputText;
    bool m_isCompactMode;
    bool m_isLoading = false;
    bool m_pausedForLoading = false; // the pause is the load's, to lift when it ends
    bool m_writingPause = false;
    bool m_canShowDropdownBelow;
};
