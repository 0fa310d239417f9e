#include "platform/x11/X11InputRecorder.h"

#include "platform/Log.h"

#include <chrono>

// Xlib last: its macros clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

namespace {
// The server begins to record within milliseconds; this bounds the wait of a recorder destroyed
// right after it started.
constexpr std::chrono::seconds kStartLimit{2};
} // namespace

std::unique_ptr<X11InputRecorder> X11InputRecorder::open()
{
    Display* control = XOpenDisplay(nullptr);
    Display* data = control ? XOpenDisplay(nullptr) : nullptr;
    if (!data) {
        logCritical(QStringLiteral("Global input monitor: cannot open the X display"));
        if (control)
            XCloseDisplay(control);
        return nullptr;
    }
    std::unique_ptr<X11InputRecorder> recorder(new X11InputRecorder(control, data));
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(control, &major, &minor)) {
        logCritical(QStringLiteral("Global input monitor: the X server offers no RECORD extension"));
        return nullptr;
    }
    XRecordRange* range = XRecordAllocRange();
    range->device_events.first = KeyPress;
    range->device_events.last = MotionNotify;
    XRecordClientSpec clients = XRecordAllClients;
    recorder->m_context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(control, False);
    if (!recorder->m_context || recorder->m_controlErrors->lastErrorCode() != 0) {
        logCritical(QStringLiteral("Global input monitor: the X server refused to record input"));
        return nullptr;
    }
    return recorder;
}

X11InputRecorder::X11InputRecorder(_XDisplay* control, _XDisplay* data)
    : m_control(control)
    , m_data(data)
    , m_controlErrors(std::make_unique<X11Errors>(control))
    , m_dataErrors(std::make_unique<X11Errors>(data))
{
}

X11InputRecorder::~X11InputRecorder()
{
    if (m_thread.joinable()) {
        // Disabling the context through the control connection ends the blocking read of the other,
        // once it has begun: disabled before, the read would start afterwards and never end.
        m_recordingStarted.wait_for(kStartLimit);
        XRecordDisableContext(m_control, m_context);
        XSync(m_control, False);
        m_thread.join();
    }
    if (m_context)
        XRecordFreeContext(m_control, m_context);
    m_dataErrors.reset();
    XCloseDisplay(m_data);
    m_controlErrors.reset();
    XCloseDisplay(m_control);
}

void X11InputRecorder::start(Sink sink)
{
    m_sink = std::move(sink);
    m_recordingStarted = m_recording.get_future().share();
    m_thread = std::thread([this] { record(); });
}

bool X11InputRecorder::isRecording() const
{
    return m_recordingStarted.valid()
        && m_recordingStarted.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void X11InputRecorder::record()
{
    auto deliver = [](XPointer closure, XRecordInterceptData* intercepted) {
        auto* recorder = reinterpret_cast<X11InputRecorder*>(closure);
        if (intercepted->category == XRecordFromServer && intercepted->data_len * 4 >= sizeof(xEvent)) {
            const auto* event = reinterpret_cast<const xEvent*>(intercepted->data);
            Input input;
            input.type = event->u.u.type & 0x7f;
            input.detail = event->u.u.detail;
            input.state = event->u.keyButtonPointer.state;
            input.rootX = event->u.keyButtonPointer.rootX;
            input.rootY = event->u.keyButtonPointer.rootY;
            input.time = event->u.keyButtonPointer.time;
            recorder->m_sink(input);
        } else if (intercepted->category == XRecordStartOfData) {
            recorder->m_recording.set_value();
        }
        XRecordFreeData(intercepted);
    };
    XRecordEnableContext(m_data, m_context, deliver, reinterpret_cast<XPointer>(this));
}
