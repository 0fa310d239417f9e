#include "base/LinkTarget.h"

#include <QFileInfo>

namespace {
// The kernel's own limit: a chain it would follow is followed here too.
constexpr int kLinkDepth = 40;
} // namespace

QString linkTarget(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int depth = 0; depth < kLinkDepth; ++depth) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            break;
        current = info.symLinkTarget();
    }
    return current;
}
