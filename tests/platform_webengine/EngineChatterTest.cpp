// The web engine's own messages are held back: under our category at debug level, off by default.
#include "platform/webengine/EngineChatter.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

using EngineChatter::Route;

// A plain function can be a message handler but cannot capture, so what it receives is gathered
// here.
QStringList g_printed;

void record(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    g_printed.append(QString::fromUtf8(context.category) + QStringLiteral(": ") + message);
}

const char* const kTurnedOn = "quillmoth.platform.webengine.engine.debug=true";

// First in this program: nothing has installed the routing yet.
TEST(EngineChatter, OnceInstalledTheEnginesReportIsPrintedOnlyWhenAskedFor)
{
    // record is installed before EngineChatter::install and the earlier handler is put back at the
    // end, so later tests print normally.
    const QtMessageHandler before = qInstallMessageHandler(record);
    EngineChatter::install();
    const QLoggingCategory context("qt.webenginecontext");
    // Not printed: with no rules set, the engine's routed messages are off.
    qCInfo(context) << "GL Type: desktop";
    QLoggingCategory::setFilterRules(QString::fromLatin1(kTurnedOn));
    qCInfo(context) << "Init Parameters:";
    // An empty rule string returns every category to its default.
    QLoggingCategory::setFilterRules(QString());
    qWarning() << "a warning of the program's own";
    qInstallMessageHandler(before);

    // Only the line logged while the rule was on comes out, renamed to our category, and the
    // program's own warning passes through unchanged under default.
    EXPECT_EQ(g_printed,
              (QStringList{"quillmoth.platform.webengine.engine: Init Parameters:",
                           "default: a warning of the program's own"}));
}

TEST(EngineChatter, TheEnginesCategoriesAndThePagesConsoleAreTheEngines)
{
    struct Case {
        const char* category;
        QtMsgType type;
        Route byDefault;
        Route askedFor;
    };
    // Critical and fatal messages always pass as they came, "jsx" shows that js is matched exactly
    // rather than as a prefix, and a null category is accepted.
    const Case cases[] = {
        {"qt.webenginecontext", QtInfoMsg, Route::dropped, Route::asOurs},
        {"qt.webengine.compositor", QtWarningMsg, Route::dropped, Route::asOurs},
        {"js", QtInfoMsg, Route::dropped, Route::asOurs},
        {"js", QtWarningMsg, Route::dropped, Route::asOurs},
        {"js", QtCriticalMsg, Route::asItCame, Route::asItCame},
        {"qt.webenginecontext", QtFatalMsg, Route::asItCame, Route::asItCame},
        {"jsx", QtWarningMsg, Route::asItCame, Route::asItCame},
        {"qt.widgets", QtWarningMsg, Route::asItCame, Route::asItCame},
        {"default", QtWarningMsg, Route::asItCame, Route::asItCame},
        {"quillmoth.platform.qt", QtInfoMsg, Route::asItCame, Route::asItCame},
        {nullptr, QtWarningMsg, Route::asItCame, Route::asItCame},
    };
    for (const bool asked : {false, true}) {
        QLoggingCategory::setFilterRules(asked ? QString::fromLatin1(kTurnedOn) : QString());
        for (const Case& c : cases) {
            EXPECT_EQ(EngineChatter::routeOf(c.type, c.category), asked ? c.askedFor : c.byDefault)
                << (c.category ? c.category : "no category") << " " << c.type << (asked ? " asked for" : "");
        }
    }
    // Later tests start from the default rules.
    QLoggingCategory::setFilterRules(QString());
}

} // namespace
