#include <QByteArray>
#include <QtGlobal>

// These tests run as on a machine without sound (CI, Xvfb): never reach the developer's audio server.
// Set before main(), so before the first use of an audio device.
[[maybe_unused]] static const bool kNoAudioServer = qputenv("PULSE_SERVER",
                                                            QByteArray("unix:/nonexistent/quillmoth-tests"));
