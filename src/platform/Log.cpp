/*
 * Routes the program's log lines through Qt logging. Each call maps the caller's source path to a
 * category named after its folder, creates that category once and keeps it for the whole process,
 * and writes the line when the category is enabled at that level. An optional handler goes in
 * front of Qt's previous one and renames our categories to "default", so that Qt prints our lines
 * bare.
 */
#include "platform/Log.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QMutex>

#include <map>
#include <memory>

namespace {

// "quillmoth" and the folders between "src/" and the file name, joined by dots.
QByteArray categoryName(std::string_view path)
{
    QByteArray name("quillmoth");
    // rfind picks the last "/src/". For example, ".../src/platform/x11/Foo.cpp" starts at
    // "platform", ends at the last '/', and gives "quillmoth.platform.x11".
    std::size_t start = path.rfind("/src/");
    if (start != std::string_view::npos)
        start += 5;
    else if (path.starts_with("src/"))
        start = 4;
    else
        return name;
    const std::size_t end = path.rfind('/');
    // A file directly in src/ has its last '/' just before start, as in "src/Foo.cpp" with start 4
    // and end 3, so it keeps the plain name.
    if (end == std::string_view::npos || end < start)
        return name;
    QByteArray folders(path.data() + start, qsizetype(end - start));
    return name + '.' + folders.replace('/', '.');
}

// A category keeps a pointer to its name: both live here until the process ends.
struct NamedCategory {
    // Members are built in declaration order, so name exists before category takes its buffer.
    // QtInfoMsg leaves debug lines off until a rule enables them.
    explicit NamedCategory(QByteArray categoryName)
        : name(std::move(categoryName))
        , category(name.constData(), QtInfoMsg)
    {
    }
    const QByteArray name;
    QLoggingCategory category;
};

QtMessageHandler g_qtHandler = nullptr;

// Hands Qt's handler our lines as lines of its "default" category, which it writes bare.
void writeWithoutOurCategories(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // This requires "quillmoth" followed by the end of the string or a '.', so a name like
    // "quillmothx" is not treated as ours.
    const bool ours = context.category && qstrncmp(context.category, "quillmoth", 9) == 0
        && (context.category[9] == '\0' || context.category[9] == '.');
    if (!ours) {
        g_qtHandler(type, context, message);
        return;
    }
    const QMessageLogContext bare(context.file, context.line, context.function, "default");
    g_qtHandler(type, bare, message);
}

} // namespace

void writeLogLinesWithoutCategory()
{
    // Installing only once keeps g_qtHandler as the handler from before ours. A second install
    // would store our own handler there, and every message would then call itself.
    if (!g_qtHandler)
        g_qtHandler = qInstallMessageHandler(writeWithoutOurCategories);
}

const QLoggingCategory& subsystemLogCategory(std::string_view path)
{
    static QMutex mutex;
    // Never destroyed: a line may be written while the process ends.
    static auto* categories = new std::map<QByteArray, std::unique_ptr<NamedCategory>>;
    const QByteArray name = categoryName(path);
    QMutexLocker lock(&mutex);
    // For a new name, operator[] inserts an empty pointer, which is filled next. Each category
    // sits at a fixed heap address, so the returned reference stays valid.
    std::unique_ptr<NamedCategory>& entry = (*categories)[name];
    if (!entry)
        entry = std::make_unique<NamedCategory>(name);
    return entry->category;
}

namespace {

void writeLine(QtMsgType level, const QString& line, const std::source_location& where)
{
    const QLoggingCategory& category = subsystemLogCategory(where.file_name());
    // A disabled level returns before any logger or stream is built.
    if (!category.isEnabled(level))
        return;
    const QMessageLogger logger(where.file_name(), int(where.line()), where.function_name(), category.categoryName());
    switch (level) {
    case QtDebugMsg:
        logger.debug().noquote() << line;
        break;
    case QtWarningMsg:
        logger.warning().noquote() << line;
        break;
    case QtCriticalMsg:
        logger.critical().noquote() << line;
        break;
    // Every level not listed above, which logInfo passes as QtInfoMsg, is written as info.
    default:
        logger.info().noquote() << line;
        break;
    }
}

} // namespace

void logDebug(const QString& line, std::source_location where)
{
    writeLine(QtDebugMsg, line, where);
}

void logInfo(const QString& line, std::source_location where)
{
    writeLine(QtInfoMsg, line, where);
}

void logWarning(const QString& line, std::source_location where)
{
    writeLine(QtWarningMsg, line, where);
}

void logCritical(const QString& line, std::source_location where)
{
    writeLine(QtCriticalMsg, line, where);
}
