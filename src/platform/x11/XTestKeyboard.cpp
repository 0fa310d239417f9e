/*
 * Types keysyms and presses chords through XTEST on the given connection. The constructor reads
 * the current layout once into a keysym-to-keycode table, using the unshifted and shifted levels
 * of the active group, and collects keycodes that carry no keysym as spares. type uses the table,
 * and for a keysym the table lacks it remaps a spare keycode through the RemappedKeys journal.
 * Each spare records when it was last released, so no mapping is changed within kKeepMapping of
 * its use, and the destructor waits out that interval before emptying every remapped spare. press
 * only queues key events; they go out with send or a flush.
 */
#include "platform/x11/XTestKeyboard.h"

#include "platform/Log.h"
#include "platform/x11/X11Connection.h"

#include <QThread>

#include <algorithm>

#include "platform/x11/XlibSupport.h"
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace std::chrono_literals;

namespace {
// Programs look the keymap up again a little after a remapping; a character typed on a keycode
// that is remapped again too soon comes out as the next one. Keep each mapping this long.
constexpr auto kKeepMapping = 60ms;
// How often the keys the user holds are looked at again.
constexpr auto kKeyPoll = 10ms;

// Sleeps only for a positive duration, so callers can pass a deadline minus now that has already
// passed; the wait is rounded down to whole microseconds.
void sleepFor(std::chrono::steady_clock::duration duration)
{
    if (duration > std::chrono::steady_clock::duration::zero())
        QThread::usleep(
            static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::microseconds>(duration).count()));
}
} // namespace

XTestKeyboard::XTestKeyboard(X11Connection& connection)
    : m_connection(connection)
    , m_remapped(connection.display())
{
    readLayout();
}

XTestKeyboard::~XTestKeyboard()
{
    Display* display = m_connection.display();
    // Spares are only remapped by spareKeyFor, so when none carries a keysym the keyboard mapping
    // was never touched and there is nothing to undo.
    const bool remapped = std::any_of(m_spares.cbegin(), m_spares.cend(),
                                      [](const SpareKey& key) { return key.keysym; });
    if (!remapped)
        return;
    // Waits until kKeepMapping has passed since the last spare was released; a spare released 15
    // ms ago leaves 45 ms, and a negative remainder means no wait.
    sleepFor(m_lastSpareRelease + kKeepMapping - std::chrono::steady_clock::now());
    for (const SpareKey& spare : std::as_const(m_spares)) {
        if (!spare.keysym)
            continue;
        KeySym nothing[2] = {NoSymbol, NoSymbol};
        // Sets the one keycode back to two NoSymbol entries, the empty row that made readLayout
        // take it as a spare.
        XChangeKeyboardMapping(display, spare.keycode, 2, nothing, 1);
    }
    // Waits until the server has applied every reset before the journal is cleared.
    XSync(display, False);
    m_remapped.clear();
}

void XTestKeyboard::readLayout()
{
    Display* display = m_connection.display();
    XkbStateRec state{};
    // The active group from the XKB state picks which layout the keysym lookups below read.
    XkbGetState(display, XkbUseCoreKbd, &state);
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    int perKeycode = 0;
    // The raw core mapping, one row of perKeycode keysyms per keycode, is used only to find
    // keycodes with no keysym at all.
    KeySym* mapping = XGetKeyboardMapping(display, KeyCode(minKeycode), maxKeycode - minKeycode + 1, &perKeycode);
    for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode) {
        for (int level = 0; level < 2; ++level) {
            const KeySym keysym = XkbKeycodeToKeysym(display, KeyCode(keycode), state.group, level);
            // The first keycode found for a keysym wins; level 1 is the shifted level, so its keys
            // are typed with Shift held.
            if (keysym != NoSymbol && !m_layout.contains(keysym))
                m_layout.insert(keysym, {static_cast<unsigned char>(keycode), level == 1});
        }
        const KeySym* row = mapping ? mapping + (keycode - minKeycode) * perKeycode : nullptr;
        // A keycode is spare only when every entry in its row is NoSymbol; when the mapping cannot
        // be read, no spare is found.
        if (row && std::all_of(row, row + perKeycode, [](KeySym keysym) { return keysym == NoSymbol; }))
            m_spares.append({static_cast<unsigned char>(keycode), 0, {}});
    }
    if (mapping)
        XFree(mapping);
}

bool XTestKeyboard::anyKeyHeld()
{
    // XQueryKeymap fills 32 bytes, one bit per keycode from 0 to 255, so any nonzero byte means at
    // least one key is down.
    char keys[32] = {};
    XQueryKeymap(m_connection.display(), keys);
    return std::any_of(std::begin(keys), std::end(keys), [](char bits) { return bits != 0; });
}

bool XTestKeyboard::waitUntilNoKeyIsHeld(std::chrono::milliseconds limit)
{
    // Polls every kKeyPoll, so the answer may come up to one poll interval after a key is
    // released; the deadline is checked only while a key is still held.
    const Deadline deadline = deadlineIn(limit);
    while (anyKeyHeld()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        sleepFor(kKeyPoll);
    }
    return true;
}

void XTestKeyboard::type(unsigned long keysym, std::chrono::milliseconds pause)
{
    const Key key = keyFor(keysym);
    // Keycode 0 means neither the layout nor a spare could supply the keysym, and nothing is
    // typed.
    if (!key.keycode)
        return;
    const KeyCode shift = XKeysymToKeycode(m_connection.display(), XK_Shift_L);
    // Shift wraps the key's press and release, and all four events go out together in the single
    // send below.
    if (key.shifted)
        press(shift, true);
    press(key.keycode, true);
    press(key.keycode, false);
    if (key.shifted)
        press(shift, false);
    send();
    sleepFor(pause);
    // The release time is stamped after the pause, on the spare whose keycode was used, so
    // spareKeyFor and the destructor measure kKeepMapping from then.
    for (SpareKey& spare : m_spares) {
        if (spare.keycode == key.keycode)
            spare.releasedAt = m_lastSpareRelease = std::chrono::steady_clock::now();
    }
}

QList<unsigned char> XTestKeyboard::keycodesFor(const QList<unsigned long>& keysyms)
{
    QList<unsigned char> keycodes;
    for (const unsigned long keysym : keysyms) {
        // Keysyms with no keycode in the current mapping are dropped, so a chord may be pressed
        // with fewer modifiers than were asked for.
        if (const KeyCode keycode = XKeysymToKeycode(m_connection.display(), keysym))
            keycodes.append(keycode);
    }
    return keycodes;
}

void XTestKeyboard::pressChord(unsigned long keysym, const QList<unsigned long>& modifierKeysyms,
                               std::chrono::milliseconds pause)
{
    const KeyCode key = XKeysymToKeycode(m_connection.display(), keysym);
    if (!key)
        return;
    const QList<unsigned char> modifiers = keycodesFor(modifierKeysyms);
    // Modifiers go down in the given order and come up in reverse, around one press and release of
    // the key.
    for (const unsigned char modifier : modifiers)
        press(modifier, true);
    press(key, true);
    press(key, false);
    for (auto it = modifiers.crbegin(); it != modifiers.crend(); ++it)
        press(*it, false);
    send();
    sleepFor(pause);
}

bool XTestKeyboard::pressChordAlone(unsigned long keysym, const QList<unsigned long>& modifierKeysyms,
                                    std::chrono::milliseconds limit, const std::function<bool()>& abandoned)
{
    Display* display = m_connection.display();
    const KeyCode key = XKeysymToKeycode(display, keysym);
    if (!key)
        return false;
    const QList<unsigned char> modifiers = keycodesFor(modifierKeysyms);
    const Deadline deadline = deadlineIn(limit);
    for (;;) {
        // Abandonment is checked before every attempt, so it ends the loop even while keys stay
        // held.
        if (abandoned())
            return false;
        // The server is grabbed only once the keys look free: grabbing it while they are held would
        // stall every other program each time round.
        if (!anyKeyHeld()) {
            // While the server is grabbed, no other client's request (another program's synthesised
            // keys among them) is served: the keys seen free stay free until the chord is through.
            XGrabServer(display);
            // Checked again under the grab because a key may have gone down between the first look
            // and the grab; the XQueryKeymap round trip also ensures the grab has reached the
            // server.
            const bool free = !anyKeyHeld() && !abandoned();
            if (free) {
                for (const unsigned char modifier : modifiers)
                    press(modifier, true);
                press(key, true);
                press(key, false);
                for (auto it = modifiers.crbegin(); it != modifiers.crend(); ++it)
                    press(*it, false);
            }
            // The fake key events and the ungrab leave in one flush, in request order, so the
            // server handles the whole chord before serving any other client.
            XUngrabServer(display);
            XFlush(display);
            if (free)
                return true;
        }
        // A failed attempt is retried every kKeyPoll until the deadline, and the grab is held only
        // for one check at a time.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        sleepFor(kKeyPoll);
    }
}

XTestKeyboard::Key XTestKeyboard::keyFor(unsigned long keysym)
{
    // A keysym in the layout never touches the spares; otherwise a spare keycode is used and typed
    // without Shift.
    if (const auto found = m_layout.constFind(keysym); found != m_layout.constEnd())
        return *found;
    return {spareKeyFor(keysym), false};
}

unsigned char XTestKeyboard::spareKeyFor(unsigned long keysym)
{
    // A spare already mapped to this keysym is reused without remapping, so repeating an uncommon
    // character costs no wait.
    for (const SpareKey& spare : std::as_const(m_spares)) {
        if (spare.keysym == keysym)
            return spare.keycode;
    }
    if (m_spares.isEmpty()) {
        // The warning is logged once per keyboard; every later call returns 0 silently.
        if (!m_warnedNoSpare)
            logWarning(QStringLiteral("No spare key to type characters the keyboard layout lacks"));
        m_warnedNoSpare = true;
        return 0;
    }
    // The spare key released longest ago (a never used one first), once its mapping has lasted.
    SpareKey& spare = *std::min_element(m_spares.begin(), m_spares.end(), [](const SpareKey& a, const SpareKey& b) {
        return a.releasedAt < b.releasedAt;
    });
    // Only a spare that already carried a mapping has to wait: if it was released 25 ms ago, it
    // sleeps 35 ms before being remapped.
    if (spare.keysym)
        sleepFor(spare.releasedAt + kKeepMapping - std::chrono::steady_clock::now());
    m_remapped.map(spare.keycode, keysym);
    spare.keysym = keysym;
    return spare.keycode;
}

void XTestKeyboard::press(unsigned char keycode, bool down)
{
    // CurrentTime makes XTEST play the event with no delay; the request stays in Xlib's buffer
    // until send or a flush.
    XTestFakeKeyEvent(m_connection.display(), keycode, down ? True : False, CurrentTime);
}

void XTestKeyboard::send()
{
    // XSync is used rather than a plain flush, so by the time type or pressChord starts its pause,
    // the server has already processed the key events.
    XSync(m_connection.display(), False);
}
