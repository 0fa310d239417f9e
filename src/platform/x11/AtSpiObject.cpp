/*
 * Turns single AT-SPI method calls on one accessible object into typed results. Each public
 * function builds a call to the object's bus name and path with ask(), lets an optional Arguments
 * callback append parameters, and sends it through AccessibilityBus::call() with the deadline.
 * Small helpers then read the reply. Any failure along the way, from building the message to a
 * reply of the wrong shape, comes back as std::nullopt. Object references in replies that carry no
 * bus name are given the bus name of the object that was asked.
 */
#include "platform/x11/AtSpiObject.h"

#include <dbus/dbus.h>

#include <functional>
#include <limits>

namespace {
// The D-Bus interfaces the calls below are made on; each public function uses exactly one.
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kCollection = "org.a11y.atspi.Collection";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kText = "org.a11y.atspi.Text";
// A reference to this path stands for no object and is read as none.
constexpr const char* kNullPath = "/org/a11y/atspi/null";
constexpr dbus_uint32_t kScreenCoordinates = 0;
constexpr dbus_int32_t kMatchAll = 1;
constexpr dbus_int32_t kMatchNone = 3;
constexpr dbus_uint32_t kCanonicalOrder = 1;

using Arguments = std::function<bool(DBusMessageIter*)>;

// Returns none without reaching the bus when the message cannot be built or an argument fails to
// append. Otherwise it returns whatever the bus gives, none included.
DBusMessagePtr ask(AccessibilityBus& bus, const AtSpiObject& object, const char* interface, const char* method,
                   Deadline deadline, const Arguments& arguments = {})
{
    const DBusMessagePtr message = PrivateBusConnection::methodCall(object.bus.constData(), object.path.constData(),
                                                                    interface, method);
    if (!message)
        return {};
    // Arguments go in the order the callback writes them. An empty callback sends the method with
    // no parameters.
    if (arguments) {
        DBusMessageIter in;
        dbus_message_iter_init_append(message.get(), &in);
        if (!arguments(&in))
            return {};
    }
    return bus.call(message.get(), deadline);
}

// Points `reply` at its first argument, which must be of `type`.
bool firstArgument(DBusMessage* reply, DBusMessageIter* at, int type)
{
    // A null reply, a reply with no arguments, or a first argument of another type all give false,
    // so callers can pass reply.get() unchecked.
    return reply && dbus_message_iter_init(reply, at) && dbus_message_iter_get_arg_type(at) == type;
}

template <typename T>
bool read(DBusMessageIter* at, int type, T& value)
{
    // The type is checked first, so value is written only when the argument's D-Bus type is the
    // one the caller chose T for.
    if (dbus_message_iter_get_arg_type(at) != type)
        return false;
    dbus_message_iter_get_basic(at, &value);
    return true;
}

bool appendInt(DBusMessageIter* in, dbus_int32_t value)
{
    // libdbus copies the appended value, so a parameter passed by value is enough.
    return dbus_message_iter_append_basic(in, DBUS_TYPE_INT32, &value);
}

bool appendUint(DBusMessageIter* in, dbus_uint32_t value)
{
    return dbus_message_iter_append_basic(in, DBUS_TYPE_UINT32, &value);
}

// A reference (so); one without a bus name belongs to the application that gave it.
std::optional<AtSpiObject> readObject(DBusMessageIter* at, const QByteArray& asker)
{
    // A reference is a struct of a bus-name string and an object path. Anything else, a struct
    // that ends early, or the null path gives none.
    if (dbus_message_iter_get_arg_type(at) != DBUS_TYPE_STRUCT)
        return std::nullopt;
    DBusMessageIter fields;
    dbus_message_iter_recurse(at, &fields);
    const char* bus = nullptr;
    const char* path = nullptr;
    if (!read(&fields, DBUS_TYPE_STRING, bus) || !dbus_message_iter_next(&fields)
        || !read(&fields, DBUS_TYPE_OBJECT_PATH, path) || qstrcmp(path, kNullPath) == 0)
        return std::nullopt;
    // An empty bus name is filled in from the asker. A reference ("", "/obj/1") received from
    // ":1.42" becomes (":1.42", "/obj/1").
    return AtSpiObject{*bus ? QByteArray(bus) : asker, QByteArray(path)};
}

std::optional<QList<AtSpiObject>> readObjects(DBusMessage* reply, const QByteArray& asker)
{
    DBusMessageIter at;
    if (!firstArgument(reply, &at, DBUS_TYPE_ARRAY))
        return std::nullopt;
    DBusMessageIter items;
    dbus_message_iter_recurse(&at, &items);
    QList<AtSpiObject> objects;
    // Items that are not valid references, the null path included, are skipped, so the list can be
    // shorter than the reply's array. An empty array gives an empty list, not none.
    for (; dbus_message_iter_get_arg_type(&items) != DBUS_TYPE_INVALID; dbus_message_iter_next(&items)) {
        if (std::optional<AtSpiObject> object = readObject(&items, asker))
            objects.append(std::move(*object));
    }
    return objects;
}

template <typename T>
std::optional<T> readOnly(DBusMessage* reply, int type)
{
    DBusMessageIter at;
    T value{};
    // Only the first argument is read; anything after it is ignored.
    if (!firstArgument(reply, &at, type) || !read(&at, type, value))
        return std::nullopt;
    return value;
}

// Collection's match rule: (states, match, attributes, match, roles, match, interfaces, match, invert).
bool appendStateRule(DBusMessageIter* in, AtSpi::State state)
{
    // The set holding just this state's bit is split into its low and high 32 bits, low word
    // first.
    const AtSpi::States bits = AtSpi::States(1) << state;
    const dbus_int32_t stateWords[2] = {dbus_int32_t(bits & 0xffffffffu), dbus_int32_t(bits >> 32)};
    const dbus_int32_t noRoles[4] = {0, 0, 0, 0};
    // append_fixed_array takes the address of a pointer to the data, hence these pointer
    // variables.
    const dbus_int32_t* words = stateWords;
    const dbus_int32_t* roles = noRoles;
    const dbus_bool_t invert = false;
    DBusMessageIter rule;
    DBusMessageIter list;
    // Builds the nine fields in order: the state words with kMatchAll, then an empty attribute
    // list, four zero role words and an empty interface list, each with kMatchNone, then invert
    // false. The && chain stops at the first append that fails, and ask() then sends nothing.
    return dbus_message_iter_open_container(in, DBUS_TYPE_STRUCT, nullptr, &rule)
        && dbus_message_iter_open_container(&rule, DBUS_TYPE_ARRAY, "i", &list)
        && dbus_message_iter_append_fixed_array(&list, DBUS_TYPE_INT32, &words, 2)
        && dbus_message_iter_close_container(&rule, &list) && appendInt(&rule, kMatchAll)
        && dbus_message_iter_open_container(&rule, DBUS_TYPE_ARRAY, "{ss}", &list)
        && dbus_message_iter_close_container(&rule, &list) && appendInt(&rule, kMatchNone)
        && dbus_message_iter_open_container(&rule, DBUS_TYPE_ARRAY, "i", &list)
        && dbus_message_iter_append_fixed_array(&list, DBUS_TYPE_INT32, &roles, 4)
        && dbus_message_iter_close_container(&rule, &list) && appendInt(&rule, kMatchNone)
        && dbus_message_iter_open_container(&rule, DBUS_TYPE_ARRAY, "s", &list)
        && dbus_message_iter_close_container(&rule, &list) && appendInt(&rule, kMatchNone)
        && dbus_message_iter_append_basic(&rule, DBUS_TYPE_BOOLEAN, &invert)
        && dbus_message_iter_close_container(in, &rule);
}
} // namespace

namespace AtSpi {

AtSpiObject desktop()
{
    // A fixed reference to the registry's root object; making it needs no call to the bus.
    return {QByteArrayLiteral("org.a11y.atspi.Registry"), QByteArrayLiteral("/org/a11y/atspi/accessible/root")};
}

std::optional<QList<AtSpiObject>> children(AccessibilityBus& bus, const AtSpiObject& object, Deadline deadline)
{
    // Children given without a bus name are taken to live on the object's own bus.
    return readObjects(ask(bus, object, kAccessible, "GetChildren", deadline).get(), object.bus);
}

std::optional<States> states(AccessibilityBus& bus, const AtSpiObject& object, Deadline deadline)
{
    const DBusMessagePtr reply = ask(bus, object, kAccessible, "GetState", deadline);
    DBusMessageIter at;
    // The state set must arrive as an array of 32-bit words; any other element type gives none.
    if (!firstArgument(reply.get(), &at, DBUS_TYPE_ARRAY)
        || dbus_message_iter_get_element_type(&at) != DBUS_TYPE_UINT32)
        return std::nullopt;
    DBusMessageIter items;
    dbus_message_iter_recurse(&at, &items);
    const dbus_uint32_t* words = nullptr;
    int count = 0;
    dbus_message_iter_get_fixed_array(&items, &words, &count);
    States bits = 0;
    // At most two words are used, the first as the low bits: words {0x4, 0x1} give 0x100000004.
    // Extra words are ignored, and a single word leaves the high bits zero.
    for (int i = 0; i < count && i < 2; ++i)
        bits |= States(words[i]) << (32 * i);
    return bits;
}

std::optional<int> role(AccessibilityBus& bus, const AtSpiObject& object, Deadline deadline)
{
    const std::optional<dbus_uint32_t> role = readOnly<dbus_uint32_t>(
        ask(bus, object, kAccessible, "GetRole", deadline).get(), DBUS_TYPE_UINT32);
    // The unsigned role is handed on as an int.
    return role ? std::optional<int>(int(*role)) : std::nullopt;
}

std::optional<QStringList> interfaces(AccessibilityBus& bus, const AtSpiObject& object, Deadline deadline)
{
    const DBusMessagePtr reply = ask(bus, object, kAccessible, "GetInterfaces", deadline);
    DBusMessageIter at;
    if (!firstArgument(reply.get(), &at, DBUS_TYPE_ARRAY))
        return std::nullopt;
    DBusMessageIter items;
    dbus_message_iter_recurse(&at, &items);
    QStringList names;
    const char* name = nullptr;
    // Reading stops at the end of the array or at the first item that is not a string, since
    // read() fails on either.
    for (; read(&items, DBUS_TYPE_STRING, name); dbus_message_iter_next(&items))
        names.append(QString::fromUtf8(name));
    return names;
}

std::optional<QList<AtSpiObject>> descendantsWith(AccessibilityBus& bus, const AtSpiObject& root, State state,
                                                  int count, Deadline deadline)
{
    const DBusMessagePtr reply = ask(
        bus, root, kCollection, "GetMatches", deadline, [state, count](DBusMessageIter* in) {
            const dbus_bool_t traverse = true;
            return appendStateRule(in, state) && appendUint(in, kCanonicalOrder) && appendInt(in, count)
                && dbus_message_iter_append_basic(in, DBUS_TYPE_BOOLEAN, &traverse);
        });
    return readObjects(reply.get(), root.bus);
}

std::optional<QRect> extents(AccessibilityBus& bus, const AtSpiObject& object, Deadline deadline)
{
    const DBusMessagePtr reply = ask(bus, object, kComponent, "GetExtents", deadline,
                                     [](DBusMessageIter* in) { return appendUint(in, kScreenCoordinates); });
    DBusMessageIter at;
    if (!firstArgument(reply.get(), &at, DBUS_TYPE_STRUCT))
        return std::nullopt;
    DBusMessageIter fields;
    dbus_message_iter_recurse(&at, &fields);
    dbus_int32_t values[4] = {};
    // The first four fields must be int32. They are read as x, y, width and height, the order
    // QRect's constructor takes them in.
    for (int i = 0; i < 4; ++i) {
        if (!read(&fields, DBUS_TYPE_INT32, values[i]))
            return std::nullopt;
        dbus_message_iter_next(&fields);
    }
    // A box whose far edge lies beyond what a rectangle holds is no answer.
    const auto fits = [](dbus_int32_t start, dbus_int32_t size) {
        // A negative size is refused. So is a start of 2147483000 with a size of 1000, whose sum
        // of 2147484000 passes the int maximum of 2147483647.
        return size >= 0 && qint64(start) + size <= std::numeric_limits<int>::max();
    };
    if (!fits(values[0], values[2]) || !fits(values[1], values[3]))
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

std::optional<AtSpiObject> childAt(AccessibilityBus& bus, const AtSpiObject& object, QPoint point, Deadline deadline)
{
    const DBusMessagePtr reply = ask(
        bus, object, kComponent, "GetAccessibleAtPoint", deadline, [point](DBusMessageIter* in) {
            // The point goes as x, then y, then kScreenCoordinates.
            return appendInt(in, point.x()) && appendInt(in, point.y()) && appendUint(in, kScreenCoordinates);
        });
    DBusMessageIter at;
    if (!firstArgument(reply.get(), &at, DBUS_TYPE_STRUCT))
        return std::nullopt;
    // The reply's struct is the reference itself; the null path or a missing field gives none.
    return readObject(&at, object.bus);
}

std::optional<int> selectionCount(AccessibilityBus& bus, const AtSpiObject& object, Deadline deadline)
{
    // None when the call fails or the first reply argument is not an int32.
    return readOnly<dbus_int32_t>(ask(bus, object, kText, "GetNSelections", deadline).get(), DBUS_TYPE_INT32);
}

std::optional<std::pair<int, int>> selection(AccessibilityBus& bus, const AtSpiObject& object, int index,
                                             Deadline deadline)
{
    const DBusMessagePtr reply = ask(bus, object, kText, "GetSelection", deadline,
                                     [index](DBusMessageIter* in) { return appendInt(in, index); });
    dbus_int32_t start = 0;
    dbus_int32_t end = 0;
    // Both offsets must be present as int32 values; otherwise dbus_message_get_args fails and none
    // is returned.
    if (!reply
        || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_INT32, &start, DBUS_TYPE_INT32, &end,
                                  DBUS_TYPE_INVALID))
        return std::nullopt;
    return std::pair<int, int>(start, end);
}

std::optional<QString> text(AccessibilityBus& bus, const AtSpiObject& object, int start, int end, Deadline deadline)
{
    // start and end are passed to the application exactly as given.
    const DBusMessagePtr reply = ask(bus, object, kText, "GetText", deadline, [start, end](DBusMessageIter* in) {
        return appendInt(in, start) && appendInt(in, end);
    });
    // The string points into reply, so it is decoded from UTF-8 into a QString on the next line,
    // while reply is still alive.
    const std::optional<const char*> text = readOnly<const char*>(reply.get(), DBUS_TYPE_STRING);
    return text ? std::optional<QString>(QString::fromUtf8(*text)) : std::nullopt;
}

std::optional<int> offsetAtPoint(AccessibilityBus& bus, const AtSpiObject& object, QPoint point, Deadline deadline)
{
    const DBusMessagePtr reply = ask(bus, object, kText, "GetOffsetAtPoint", deadline, [point](DBusMessageIter* in) {
        return appendInt(in, point.x()) && appendInt(in, point.y()) && appendUint(in, kScreenCoordinates);
    });
    // None when the call fails or the reply's first argument is not an int32. Otherwise the offset
    // is returned as the application gave it.
    return readOnly<dbus_int32_t>(reply.get(), DBUS_TYPE_INT32);
}

} // namespace AtSpi
