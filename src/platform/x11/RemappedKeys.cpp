#include "platform/x11/RemappedKeys.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "platform/x11/XlibSupport.h"

namespace {
// Whether the process is still there (a process of another user counts).
bool isRunning(qint64 pid)
{
    return pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}
} // namespace

RemappedKeys::RemappedKeys(Display* display)
    : m_display(display)
{
}

QString RemappedKeys::journalPath(const char* displayName)
{
    const QString folder = Paths::temporaryDirectory();
    if (folder.isEmpty())
        return {};
    QString name = QString::fromLocal8Bit(displayName);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(folder).filePath(QStringLiteral("remapped-keys-") + name);
}

// The journal: our process id on the first line, then one "keycode keysym" line per mapped keycode.
void RemappedKeys::record(unsigned char keycode, unsigned long keysym)
{
    bool known = false;
    for (auto& [code, sym] : m_mapped) {
        if (code == keycode) {
            sym = keysym;
            known = true;
        }
    }
    if (!known)
        m_mapped.append({keycode, keysym});
    if (m_path.isEmpty())
        m_path = journalPath(DisplayString(m_display));
    if (m_path.isEmpty())
        return;
    QSaveFile journal(m_path);
    if (!journal.open(QIODevice::WriteOnly)) {
        logWarning(QStringLiteral("Couldn't write down the remapped keys in ") + m_path);
        return;
    }
    journal.write(QByteArray::number(qint64(getpid())) + '\n');
    for (const auto& [code, sym] : std::as_const(m_mapped))
        journal.write(QByteArray::number(code) + ' ' + QByteArray::number(qulonglong(sym)) + '\n');
    journal.commit();
}

void RemappedKeys::clear()
{
    if (m_mapped.isEmpty())
        return;
    m_mapped.clear();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

void RemappedKeys::undoLeftovers(Display* display)
{
    const QString path = journalPath(DisplayString(display));
    QFile journal(path);
    if (path.isEmpty() || !journal.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = journal.readAll().split('\n');
    journal.close();
    const qint64 pid = lines.value(0).toLongLong();
    if (pid == qint64(getpid()) || isRunning(pid))
        return;
    int undone = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        bool keycodeRead = false;
        bool keysymRead = false;
        const int keycode = fields.value(0).toInt(&keycodeRead);
        const KeySym keysym = fields.value(1).toULong(&keysymRead);
        if (!keycodeRead || !keysymRead || keycode < 8 || keycode > 255)
            continue;
        // A keycode mapped anew since (another layout) is not ours to change.
        int perKeycode = 0;
        KeySym* now = XGetKeyboardMapping(display, KeyCode(keycode), 1, &perKeycode);
        const bool ours = now && perKeycode > 0 && now[0] == keysym;
        if (now)
            XFree(now);
        if (!ours)
            continue;
        KeySym nothing[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display, keycode, 2, nothing, 1);
        ++undone;
    }
    XSync(display, False);
    QFile::remove(path);
    if (undone > 0)
        logInfo(QStringLiteral("Put back %1 keys a previous run left remapped").arg(undone));
}

bool RemappedKeys::hasJournal()
{
    // XDisplayName gives the name a connection opened without one carries (DisplayString).
    const QString path = journalPath(XDisplayName(nullptr));
    return !path.isEmpty() && QFileInfo::exists(path);
}
