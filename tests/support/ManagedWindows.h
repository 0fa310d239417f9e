#pragma once

#include <QProcess>
#include <QTest>
#include <QWidget>

// Whether the window manager lists `window` among the windows it manages.
inline bool isManaged(const QWidget& window)
{
    QProcess prop;
    prop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    prop.waitForFinished();
    const QString hex = QStringLiteral("0x") + QString::number(window.winId(), 16);
    return QString::fromLatin1(prop.readAllStandardOutput()).contains(hex);
}

// Openbox, started by the test script just before the tests, can still be starting: a window mapped
// then is not managed and never appears. Probe windows are shown until the window manager takes one.
inline bool windowManagerManagesWindows()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        QWidget probe;
        probe.resize(10, 10);
        probe.show();
        if (QTest::qWaitFor([&] { return isManaged(probe); }, 500))
            return true;
    }
    return false;
}
