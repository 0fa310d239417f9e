#include "platform/qt/OnDemandWebEngine.h"

#include "platform/Log.h"
#include "platform/PluginModule.h"
#include "platform/WebEnginePlugin.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QtGui/private/qopenglcontext_p.h>

namespace {

// QtWebEngine renders with OpenGL contexts shared with Qt's global one and crashes without it. Qt
// makes that context at start only when asked to (Qt::AA_ShareOpenGLContexts), which brings up the
// whole OpenGL stack in every session; nothing else in the program draws with OpenGL, so it is made
// here instead, before the engine is loaded, as the engine would make it itself.
void makeGlobalShareContext()
{
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create())
        logWarning(QStringLiteral("Web engine: no OpenGL context could be made"));
    qt_gl_set_global_share_context(context);
}

} // namespace

// The loader reads the module's file as soon as it is named: it is named at first use only.
OnDemandWebEngine::OnDemandWebEngine(const QString& modulePath, const QString& build)
    : m_modulePath(modulePath)
    , m_build(build)
{
}

std::unique_ptr<WebPage> OnDemandWebEngine::makePage()
{
    WebEnginePlugin* engine = plugin();
    return engine ? engine->makePage() : nullptr;
}

WebPageWindow* OnDemandWebEngine::makeWindow(const QString& title, const QSize& contentSize)
{
    WebEnginePlugin* engine = plugin();
    return engine ? engine->makeWindow(title, contentSize) : nullptr;
}

WebEnginePlugin* OnDemandWebEngine::plugin()
{
    if (m_tried)
        return m_plugin;
    m_tried = true;
    makeGlobalShareContext();
    m_loader.setFileName(m_modulePath);
    if (const QString refusal = PluginModule::refusal(m_loader, m_build); !refusal.isEmpty()) {
        logWarning(QStringLiteral("Web engine could not be loaded: ") + m_modulePath + QStringLiteral(": ") + refusal);
        return nullptr;
    }
    m_plugin = qobject_cast<WebEnginePlugin*>(m_loader.instance());
    if (!m_plugin)
        logWarning(QStringLiteral("Web engine could not be loaded: ") + m_loader.errorString());
    return m_plugin;
}
