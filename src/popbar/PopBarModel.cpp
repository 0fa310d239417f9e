/*
 * Holds the state of one showing and routes its controls. The flag setters emit changed only when
 * a value really changes. The face and window height are derived from those flags and the injected
 * services. Loading has two setters: setLoadingFlag only flips the flag, while setLoading also
 * raises the shared pause when it was off and later lifts only that pause. Compact mode and the
 * list's placement are computed at construction and again in takeSelection.
 */
#include "popbar/PopBarModel.h"

#include "shared/PauseModel.h"
#include "widgets/BarGeometry.h"

PopBarModel::PopBarModel(QList<PerformAction> actions, QList<PerformAction> moreActions, SelectedTextContext ctx,
                         std::function<void()> onClick, bool isCustomEditVisible, PopBarServices services,
                         QObject* parent)
    : QObject(parent)
    , m_actions(std::move(actions))
    , m_moreActions(std::move(moreActions))
    , m_ctx(std::move(ctx))
    , m_onClick(std::move(onClick))
    , m_isCustomEditVisible(isCustomEditVisible)
    , m_services(std::move(services))
    , m_isCompactMode(m_services.showOnSelection() && isSingleWord(m_ctx.Text))
    , m_canShowDropdownBelow(m_services.canShowDropdownBelow(static_cast<int>(m_moreActions.size())))
{
    // Pausing or resuming from the menu while a load runs makes the pause the user's.
    if (m_services.pauseModel) {
        // The model's own writes are bracketed by m_writingPause, so only outside pause changes
        // clear m_pausedForLoading.
        connect(m_services.pauseModel, &PauseModel::pauseChanged, this, [this] {
            if (!m_writingPause)
                m_pausedForLoading = false;
        });
    }
}

void PopBarModel::takeSelection(SelectedTextContext ctx)
{
    m_ctx = std::move(ctx);
    m_isCompactMode = m_services.showOnSelection() && isSingleWord(m_ctx.Text);
    // The pointer has moved since the model was made.
    m_canShowDropdownBelow = m_services.canShowDropdownBelow(static_cast<int>(m_moreActions.size()));
}

PopBarFace PopBarModel::face() const
{
    return choosePopBarFace(
        {m_isLoading, m_isCustomEditVisible, m_services.showOnSelection(), m_isCompactMode, m_ctx.Text});
}

qreal PopBarModel::windowHeight() const
{
    // The height depends on the overflow count, whether the list opens below, and whether it is
    // open.
    return popBarWindowHeight(static_cast<int>(m_moreActions.size()), m_canShowDropdownBelow, m_showDropdown);
}

void PopBarModel::setLoading(bool loading)
{
    setFlag(m_isLoading, loading);
    PauseModel& pause = *m_services.pauseModel;
    // If the user had already paused, nothing is recorded and ending the load leaves that pause.
    // Otherwise the load raises the pause, notes it, and lifts it when loading ends.
    if (loading && !pause.pause())
        setPauseForLoading(true);
    else if (!loading && m_pausedForLoading)
        setPauseForLoading(false);
}

void PopBarModel::setPauseForLoading(bool pause)
{
    m_pausedForLoading = pause;
    // Set around setPause, which may emit pauseChanged while it runs, so the handler recognises
    // this write as the load's own.
    m_writingPause = true;
    m_services.pauseModel->setPause(pause);
    m_writingPause = false;
}

void PopBarModel::setLoadingFlag(bool loading)
{
    setFlag(m_isLoading, loading);
}

void PopBarModel::setShowDropdown(bool show)
{
    setFlag(m_showDropdown, show);
}

void PopBarModel::hangBelowPointer()
{
    setFlag(m_canShowDropdownBelow, true);
}

void PopBarModel::leaveCompactMode()
{
    setFlag(m_isCompactMode, false);
}

void PopBarModel::setInputText(const QString& text)
{
    m_inputText = text; // the input shows it already; nothing else redraws for it
}

void PopBarModel::tickDots()
{
    // The count cycles 0, 1, 2, 3, 0.
    m_dotCount = (m_dotCount + 1) % 4;
    emit changed();
}

void PopBarModel::runButtonAction(const PerformAction& action)
{
    // Bar buttons use setLoadingFlag, so their runs leave the pause alone.
    runBarAction(action, m_ctx,
                 {m_onClick, [this](bool loading) { setLoadingFlag(loading); }, m_services.hidePopBarOriginal});
}

void PopBarModel::submitSmartEdit()
{
    // The prompt goes as typed: neither trimmed nor refused when empty.
    const PerformAction action = makeSmartEditAction(m_inputText, *m_services.behaviours);
    // Smart Edit uses setLoading, so the pause follows the run.
    runBarAction(action, m_ctx,
                 {m_onClick, [this](bool loading) { setLoading(loading); }, m_services.hidePopBarOriginal});
}

void PopBarModel::stop()
{
    setLoading(false);
}

void PopBarModel::closeBar()
{
    m_services.closePopBar();
}

void PopBarModel::smartEditDisappeared()
{
    // An optional service, called only when one was given.
    if (m_services.smartEditDisappeared)
        m_services.smartEditDisappeared();
}

void PopBarModel::refresh()
{
    emit changed();
}

void PopBarModel::setFlag(bool& flag, bool value)
{
    // No signal when nothing changed, so repeated writes cost no redraw.
    if (flag == value)
        return;
    flag = value;
    emit changed();
}
