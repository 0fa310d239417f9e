#include "platform/x11/RemappedKeys.h"

#include "base/ProcessStatus.h"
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
const QString kJournalPrefix = QStringLiteral("remapped-keys-");
const QByteArray kStartedTag = QByteArrayLiteral("started ");

// Whether the process that wrote a journal still runs: a zombie its parent has not reaped yet does
// not, nor does a later process that took its id (told by its start time, when the journal has it).
bool isRunning(qint64 pid, std::optional<quint64> startedAt)
{
    if (pid <= 0)
        return false;
    if (const std::optional<ProcessStatus> status = ProcessStatus::of(pid))
        return !status->ended() && (!startedAt || status->startTime == *startedAt);
    // Without /proc, the id is all there is to go by (a process of another user counts).
    return !QFileInfo::exists(QStringLiteral("/proc/self/stat")) && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Whether `keycode` holds exactly what RemappedKeys::map sets, as the server shows it: the keysym on
// both levels, copied into the second group by a server with XKB, and nothing else. A key of a
// layout loaded since never does, even where its first keysym is the same.
bool holdsOnlyOurMapping(Display* display, int keycode, KeySym keysym)
{
    int perKeycode = 0;
    KeySym* row = XGetKeyboardMapping(display, KeyCode(keycode), 1, &perKeycode);
    if (!row)
        return false;
    const auto column = [&](int index) { return index < perKeycode ? row[index] : KeySym(NoSymbol); };
    bool ours = keysym != NoSymbol && perKeycode >= 2 && column(0) == keysym && column(1) == keysym
        && column(2) == column(3) && (column(2) == keysym || column(2) == NoSymbol);
    for (int index = 4; ours && index < perKeycode; ++index)
        ours = row[index] == NoSymbol;
    XFree(row);
    return ours;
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
    return QDir(folder).filePath(kJournalPrefix + name);
}

QString RemappedKeys::journalNameFilter()
{
    return kJournalPrefix + QLatin1Char('*');
}

void RemappedKeys::map(unsigned char keycode, unsigned long keysym)
{
    record(keycode, keysym);
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(m_display, keycode, 2, both, 1);
    XSync(m_display, False);
}

// The journal: our process id on the first line, "started" and our start time on the second (a
// reader that knows no such line skips it as no keycode), then one "keycode keysym" line per mapped
// keycode.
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
    // Our start time does not change: read once.
    static const std::optional<ProcessStatus> us = ProcessStatus::of(getpid());
    if (us)
        journal.write(kStartedTag + QByteArray::number(us->startTime) + '\n');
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
    std::optional<quint64> startedAt;
    if (lines.value(1).startsWith(kStartedTag))
        startedAt = lines.value(1).mid(kStartedTag.size()).toULongLong();
    if (pid == qint64(getpid()) || isRunning(pid, startedAt))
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
        if (!holdsOnlyOurMapping(display, keycode, keysym))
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
