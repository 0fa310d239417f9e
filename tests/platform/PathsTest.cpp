#include "platform/Paths.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Paths, TemporaryFolderIsPrivateAndUnderTheRuntimeFolder)
{
    QTemporaryDir runtime;
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QString folder = Paths::temporaryDirectory();
    qputenv("XDG_RUNTIME_DIR", previous);

    ASSERT_TRUE(folder.startsWith(runtime.path()));
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}
