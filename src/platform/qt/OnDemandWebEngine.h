#pragma once

#include "platform/WebPage.h"
#include "platform/WebPageWindow.h"

#include <QPluginLoader>
#include <QString>

#include <memory>

class WebEnginePlugin;

// The web engine plug-in module, loaded when the first web page or window is asked for and kept
// from then on. GUI thread only.
class OnDemandWebEngine final : public WebPageWindowFactory {
public:
    // `modulePath`: the plug-in module's file; `build`: the program's (programBuild()), which the
    // module must carry too.
    OnDemandWebEngine(const QString& modulePath, const QString& build);

    // A page for the web-search pop-up; none when the engine cannot be loaded or started.
    std::unique_ptr<WebPage> makePage();
    WebPageWindow* makeWindow(const QString& title, const QSize& contentSize) override;

private:
    WebEnginePlugin* plugin();

    QString m_modulePath;
    QString m_build;
    QPluginLoader m_loader;
    bool m_tried = false;
    WebEnginePlugin* m_plugin = nullptr;
};
