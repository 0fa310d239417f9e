/*
 * Answers both questions from one static table keyed by lower-cased identity. Membership tells
 * whether the id is a terminal, and the stored flag tells whether it has the Ctrl+Shift clipboard
 * chords. An id absent from the table is therefore neither a terminal nor said to have the chords.
 */
#include "platform/TerminalEmulators.h"

#include <QHash>

namespace TerminalEmulators {

namespace {
// Desktop-file ids and window classes, lower-cased; the value tells whether Ctrl+Shift+C and
// Ctrl+Shift+V copy and paste.
const QHash<QString, bool>& table()
{
    // Keys must be lower-case, since every lookup lower-cases its input and an upper-case key
    // would never match. A terminal is listed under each identity it may report, desktop-file id
    // and window class alike, so a new one needs every form added.
    static const QHash<QString, bool> terminals{
        {QStringLiteral("xterm"), false},
        {QStringLiteral("uxterm"), false},
        {QStringLiteral("debian-xterm"), false},
        {QStringLiteral("debian-uxterm"), false},
        {QStringLiteral("koi8rxterm"), false},
        {QStringLiteral("rxvt"), false},
        {QStringLiteral("urxvt"), false},
        {QStringLiteral("rxvt-unicode"), false},
        {QStringLiteral("st"), false},
        {QStringLiteral("st-256color"), false},
        {QStringLiteral("eterm"), false},
        {QStringLiteral("aterm"), false},
        {QStringLiteral("mlterm"), false},
        {QStringLiteral("org.gnome.terminal"), true},
        {QStringLiteral("gnome-terminal"), true},
        {QStringLiteral("gnome-terminal-server"), true},
        {QStringLiteral("org.gnome.console"), true},
        {QStringLiteral("kgx"), true},
        {QStringLiteral("org.kde.konsole"), true},
        {QStringLiteral("konsole"), true},
        {QStringLiteral("org.kde.yakuake"), true},
        {QStringLiteral("yakuake"), true},
        {QStringLiteral("xfce4-terminal"), true},
        {QStringLiteral("terminator"), true},
        {QStringLiteral("com.gexperts.tilix"), true},
        {QStringLiteral("tilix"), true},
        {QStringLiteral("alacritty"), true},
        {QStringLiteral("kitty"), true},
        {QStringLiteral("foot"), true},
        {QStringLiteral("footclient"), true},
        {QStringLiteral("org.wezfurlong.wezterm"), true},
        {QStringLiteral("wezterm"), true},
        {QStringLiteral("lxterminal"), true},
        {QStringLiteral("mate-terminal"), true},
        {QStringLiteral("qterminal"), true},
        {QStringLiteral("terminology"), true},
        {QStringLiteral("sakura"), true},
        {QStringLiteral("guake"), true},
        {QStringLiteral("tilda"), true},
        {QStringLiteral("roxterm"), true},
        {QStringLiteral("io.elementary.terminal"), true},
        {QStringLiteral("deepin-terminal"), true},
        {QStringLiteral("cool-retro-term"), true},
        {QStringLiteral("com.raggesilver.blackbox"), true},
    };
    // Built once on first use, then only read.
    return terminals;
}
} // namespace

bool isTerminal(const QString& applicationId)
{
    // The lookup ignores case. For example, "Foo-Term" is looked up as "foo-term", and an id not
    // in the table gives false.
    return table().contains(applicationId.toLower());
}

bool hasClipboardChords(const QString& applicationId)
{
    // An unknown id defaults to false, so the Ctrl+Shift chords are assumed only for listed
    // terminals that have them.
    return table().value(applicationId.toLower(), false);
}

} // namespace TerminalEmulators
