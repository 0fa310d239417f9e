// The plug-in entry of the web engine module: QtWebEngine's pages and windows behind the
// WebEnginePlugin interface.
#include "platform/WebEnginePlugin.h"
#include "platform/webengine/WebEnginePage.h"
#include "platform/webengine/WebEngineWindow.h"

#include <QObject>

class WebEngineModule final : public QObject, public WebEnginePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuillmothWebEnginePlugin_iid FILE "ModuleBuild.json")
    Q_INTERFACES(WebEnginePlugin)

public:
    std::unique_ptr<WebPage> makePage() override { return WebEnginePage::make(); }

    WebPageWindow* makeWindow(const QString& title, const QSize& contentSize) override
    {
        return m_windows.makeWindow(title, contentSize);
    }

private:
    WebEngineWindows m_windows;
};

#include "WebEngineModule.moc"
