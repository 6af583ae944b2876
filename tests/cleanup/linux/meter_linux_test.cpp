#include "app/cleanup/meter.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zoradoza;
using namespace zoradoza::cleanup;
using namespace Qt::StringLiterals;

namespace {

// The walk works relative to open folders, so objects whose full path is longer than the
// system's path limit are still counted.
TEST(MeterLinux, ObjectsBeyondThePathLimitAreCounted)
{
    QTemporaryDir dir;
    const QString top = dir.path() + u"/deep"_s;
    test::makeDir(top);
    int fd = ::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const QByteArray piece(250, 'n');
    for (int level = 0; level < 20; ++level) { // about 5000 bytes below `top`
        ASSERT_EQ(::mkdirat(fd, piece.constData(), 0755), 0);
        const int next = ::openat(fd, piece.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    const int file = ::openat(fd, "leaf.bin", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    const QByteArray data(64 * 1024, 'q');
    ASSERT_EQ(::write(file, data.constData(), data.size()), data.size());
    ::fsync(file);
    struct stat st {};
    ASSERT_EQ(::fstat(file, &st), 0);
    ::close(file);
    ::close(fd);
    EXPECT_EQ(Meter(dir.path()).measure({top}), Size{.bytes = qint64(st.st_blocks) * 512});
    // QTemporaryDir cannot remove a tree this deep by path; rm works relative to each folder.
    ASSERT_EQ(QProcess::execute(u"rm"_s, {u"-rf"_s, top}), 0);
}

// A folder holding a mounted volume is refused as a whole.
TEST(MeterLinux, FolderContainingAMountIsRefused)
{
    struct stat dev {}, shm {}, pts {};
    const bool separate = ::stat("/dev", &dev) == 0
                          && ((::stat("/dev/shm", &shm) == 0 && shm.st_dev != dev.st_dev)
                              || (::stat("/dev/pts", &pts) == 0 && pts.st_dev != dev.st_dev));
    if (!separate)
        GTEST_SKIP() << "no volume mounted inside /dev here";
    EXPECT_TRUE(Meter(u"/dev"_s).measure({u"/dev"_s}).refused);
}

} // namespace
