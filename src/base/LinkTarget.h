#pragma once

#include <QString>

// What `path` leads to in the end: each symbolic link on the way followed (a relative one from its
// own folder), whether or not the last target exists; `path` itself when it is no link. A loop is
// left after as many links as the kernel follows. Any thread.
QString linkTarget(const QString& path);
