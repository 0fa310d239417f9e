#pragma once

#include "platform/WebPage.h"
#include "platform/WebPageWindow.h"

#include <QtPlugin>

#include <memory>

// The web engine as a plug-in of the program: the web-search pop-up's pages and the notification
// web windows. It is loaded when the first of them is made, so that a session that never shows a
// web page never maps the engine or the OpenGL stack it renders with.
class WebEnginePlugin : public WebPageWindowFactory {
public:
    // A new page; none when the engine cannot start in this process.
    virtual std::unique_ptr<WebPage> makePage() = 0;
};

#define QuillmothWebEnginePlugin_iid "ai.quillmoth.WebEnginePlugin/1"
Q_DECLARE_INTERFACE(WebEnginePlugin, QuillmothWebEnginePlugin_iid)
