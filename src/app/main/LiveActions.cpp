/*
 * Wires the catalogue's behaviours to the program's shared singletons, then builds the plugin
 * catalogue and the selection bar maker on those behaviours.
 */
#include "app/main/LiveActions.h"

#include "actions/ActionPreferences.h"
#include "answer/DedicatedWindows.h"
#include "answer/WebSearchPopupView.h"
#include "events/EventManager.h"
#include "platform/qt/OnDemandWebEngine.h"
#include "popbar/PopBarView.h"
#include "shared/SettingsStore.h"
#include "windows/WindowManager.h"

// Members are built in declaration order: behaviours, then plugins, then bars. Each one therefore
// receives an already built behaviours object, and any new member these use must be declared
// before them.
LiveActions::LiveActions(Clipboard& clipboard, UrlOpener& opener, OnDemandWebEngine& webEngine)
    : m_behaviours({
          .clipboard = clipboard,
          .workspace = opener,
          .hidePopBar = [](HideMode mode) { WindowManager::shared().hidePopBar(mode); },
          .showInPanel = [](QWidget* view, WindowType type, bool key) { WindowManager::shared().showInPanel(view, type, key); },
          .showPopup =
              [](const QString& text, const LLMAction& action, bool showReadAloudOnly, bool autoPlayReadAloud) {
                  DedicatedWindows::shared().showPopup(text, action, showReadAloudOnly, autoPlayReadAloud);
              },
          .logAIFeatureUsage =
              [](const QString& feature, const QMap<QString, QString>& properties) {
                  EventManager::shared().logAIFeatureUsage(feature, properties);
              },
          .logFeatureUsage = [](const QString& feature) { EventManager::shared().logFeatureUsage(feature); },
          .makeWebSearchPopup =
              [&opener, &webEngine](const QUrl& url) -> QWidget* {
                  return new WebSearchPopupView(url, true, webEngine.makePage(), opener,
                                                [] { WindowManager::shared().closePanel(); });
              },
          .makeCustomEditBar =
              [this](const SelectedTextContext& ctx) -> QWidget* {
                  // Reads m_plugins only when a bar is made, after construction, even though
                  // m_plugins is not yet built when this lambda is created.
                  return new PopBarView(m_plugins.barActions(), m_plugins.moreActions(), ctx, {}, true, m_behaviours);
              },
      })
    , m_plugins(ActionPreferences::shared(), SettingsStore::shared(), m_behaviours)
    , m_bars(m_plugins, m_behaviours)
{
}
