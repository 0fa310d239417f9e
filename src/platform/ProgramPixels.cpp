#include "platform/ProgramPixels.h"

#include <cmath>
#include <cstdlib>

namespace {
// Farther than any screen reaches in any program's pixels: a window reported there is no picture of one.
constexpr int kFarthest = 1 << 20;
// Program pixels per device pixel, at most and at least: scales beyond are no desktop's.
constexpr double kSmallestScale = 1.0 / 8;
constexpr double kLargestScale = 8;
// A program rounds each edge on its own: a side may be this many of its pixels off the exact scale.
constexpr double kRounding = 2;

bool withinReach(const QRect& rect)
{
    return rect.width() > 0 && rect.height() > 0 && rect.width() <= kFarthest && rect.height() <= kFarthest
        && std::abs(qint64(rect.x())) <= kFarthest && std::abs(qint64(rect.y())) <= kFarthest;
}

// `reported` is `device` counted at one scale along both sides.
bool sameShape(const QRect& reported, const QRect& device)
{
    const double scale = double(reported.width() + reported.height()) / (double(device.width()) + device.height());
    return scale >= kSmallestScale && scale <= kLargestScale
        && std::abs(reported.width() - device.width() * scale) <= kRounding
        && std::abs(reported.height() - device.height() * scale) <= kRounding;
}

// The program's position of the middle of the device pixel `at` along one side.
int along(int at, int deviceStart, int deviceSize, int programStart, int programSize)
{
    return programStart + int(std::floor((double(at) - deviceStart + 0.5) * programSize / deviceSize));
}
} // namespace

std::optional<ProgramPixels> ProgramPixels::learn(const QRect& reported, const ServerWindow& window)
{
    if (!withinReach(reported))
        return std::nullopt;
    const QRect candidates[] = {window.client, window.frame};
    for (const QRect& device : candidates) {
        if (device == reported)
            return ProgramPixels(reported, device);
    }
    for (const QRect& device : candidates) {
        if (withinReach(device) && sameShape(reported, device))
            return ProgramPixels(reported, device);
    }
    return std::nullopt;
}

QPoint ProgramPixels::map(QPoint device) const
{
    return {along(device.x(), m_device.x(), m_device.width(), m_program.x(), m_program.width()),
            along(device.y(), m_device.y(), m_device.height(), m_program.y(), m_program.height())};
}
