#include "app/cleanup/meter.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

using namespace zoradoza;
using namespace zoradoza::cleanup;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMiB = 1 << 20;

// A result buffer as getattrlist fills it, built from the documented offsets.
struct Buffer
{
    quint32 returnedExtended = 0;
    qint32 dev = 0;
    quint32 objType = 0;
    quint64 fileId = 0;
    quint32 mountStatus = 0;
    quint32 linkCount = 0;
    qint64 allocSize = 0;
    qint64 privateSize = 0;
    quint64 cloneId = 0;

    std::array<std::byte, kAttrBufferSize> bytes() const
    {
        std::array<std::byte, kAttrBufferSize> out{};
        const auto put = [&out](std::size_t offset, quint64 value, int width) {
            for (int i = 0; i < width; ++i)
                out[offset + i] = std::byte((value >> (8 * i)) & 0xff);
        };
        put(0, 68, 4); // total length: not read
        put(4, 0x8200000A, 4); // returned common attributes: not read
        put(12, 4, 4); // returned directory attributes: not read
        put(16, 5, 4); // returned file attributes: not read
        put(20, returnedExtended, 4);
        put(24, quint32(dev), 4);
        put(28, objType, 4);
        put(32, fileId, 8);
        put(40, mountStatus, 4);
        put(44, linkCount, 4);
        put(48, quint64(allocSize), 8);
        put(56, quint64(privateSize), 8);
        put(64, cloneId, 8);
        return out;
    }
};

TEST(MeterDecoding, FixedPlacesAndValidityFlags)
{
    struct Row
    {
        const char *what;
        Buffer buffer;
        Attrs expected;
    };
    const Row rows[] = {
        {"plain file, no extended data",
         {.dev = 16777220, .objType = 1, .fileId = 0x1122334455667788, .linkCount = 1, .allocSize = 4096,
          .privateSize = 99, .cloneId = 7},
         {.dev = 16777220, .objType = 1, .fileId = 0x1122334455667788, .linkCount = 1, .allocSize = 4096}},
        {"directory",
         {.dev = 1, .objType = 2, .fileId = 42, .linkCount = 3},
         {.dev = 1, .objType = 2, .fileId = 42, .linkCount = 3}},
        {"directory something is mounted on",
         {.dev = 1, .objType = 2, .fileId = 43, .mountStatus = 0x1},
         {.dev = 1, .objType = 2, .fileId = 43, .mountPoint = true}},
        {"directory that is only a trigger for a mount",
         {.dev = 1, .objType = 2, .fileId = 44, .mountStatus = 0x2},
         {.dev = 1, .objType = 2, .fileId = 44}},
        {"clone with private size and clone id",
         {.returnedExtended = 0x108, .dev = 5, .objType = 1, .fileId = 9, .linkCount = 1,
          .allocSize = 100 * kMiB, .privateSize = 4096, .cloneId = 0xfeedfacecafebeef},
         {.dev = 5, .objType = 1, .fileId = 9, .linkCount = 1, .allocSize = 100 * kMiB,
          .privateSize = 4096, .cloneId = 0xfeedfacecafebeef}},
        {"private size only",
         {.returnedExtended = 0x8, .objType = 1, .linkCount = 2, .allocSize = 8192, .privateSize = 8192, .cloneId = 3},
         {.objType = 1, .linkCount = 2, .allocSize = 8192, .privateSize = 8192}},
        {"clone id only",
         {.returnedExtended = 0x100, .objType = 1, .linkCount = 1, .allocSize = 8192, .privateSize = 5, .cloneId = 3},
         {.objType = 1, .linkCount = 1, .allocSize = 8192, .cloneId = 3}},
        {"negative device id",
         {.dev = -2, .objType = 1, .linkCount = 1, .allocSize = (qint64(1) << 40) + 1},
         {.dev = -2, .objType = 1, .linkCount = 1, .allocSize = (qint64(1) << 40) + 1}},
    };
    for (const Row &row : rows) {
        const auto bytes = row.buffer.bytes();
        const Attrs a = decodeAttrs(bytes);
        EXPECT_EQ(a.dev, row.expected.dev) << row.what;
        EXPECT_EQ(a.objType, row.expected.objType) << row.what;
        EXPECT_EQ(a.isDirectory(), row.expected.objType == 2) << row.what;
        EXPECT_EQ(a.fileId, row.expected.fileId) << row.what;
        EXPECT_EQ(a.linkCount, row.expected.linkCount) << row.what;
        EXPECT_EQ(a.allocSize, row.expected.allocSize) << row.what;
        EXPECT_EQ(a.privateSize, row.expected.privateSize) << row.what;
        EXPECT_EQ(a.cloneId, row.expected.cloneId) << row.what;
        EXPECT_EQ(a.mountPoint, row.expected.mountPoint) << row.what;
    }
}

// What each object adds, in the order met, within one meter.
TEST(MeterCounting, HardLinksAndClonesCountOnce)
{
    struct Step
    {
        const char *what;
        Attrs attrs;
        qint64 adds;
    };
    const Step steps[] = {
        {"single file", {.fileId = 1, .linkCount = 1, .allocSize = 4096}, 4096},
        {"same single-link id again", {.fileId = 1, .linkCount = 1, .allocSize = 4096}, 4096},
        {"first link of three", {.fileId = 2, .linkCount = 3, .allocSize = kMiB}, kMiB},
        {"second link", {.fileId = 2, .linkCount = 3, .allocSize = kMiB}, 0},
        {"first clone", {.fileId = 3, .linkCount = 1, .allocSize = 100 * kMiB, .privateSize = 0, .cloneId = 77}, 100 * kMiB},
        {"second clone, nothing private", {.fileId = 4, .linkCount = 1, .allocSize = 100 * kMiB, .privateSize = 0, .cloneId = 77}, 0},
        {"third clone, partly rewritten", {.fileId = 5, .linkCount = 1, .allocSize = 100 * kMiB, .privateSize = kMiB, .cloneId = 77}, kMiB},
        {"all blocks private", {.fileId = 6, .linkCount = 1, .allocSize = 8192, .privateSize = 8192, .cloneId = 78}, 8192},
        {"same id, all private: never remembered", {.fileId = 7, .linkCount = 1, .allocSize = 8192, .privateSize = 8192, .cloneId = 78}, 8192},
        {"shared blocks without clone id", {.fileId = 8, .linkCount = 1, .allocSize = 8192, .privateSize = 0}, 8192},
        {"again without clone id", {.fileId = 9, .linkCount = 1, .allocSize = 8192, .privateSize = 0}, 8192},
        {"linked clone seen as a link first", {.fileId = 2, .linkCount = 3, .allocSize = kMiB, .privateSize = 0, .cloneId = 79}, 0},
    };
    Meter meter(u"/nonexistent-home"_s);
    EXPECT_EQ(meter.device(), -1);
    for (const Step &step : steps)
        EXPECT_EQ(meter.count(step.attrs), step.adds) << step.what;
}

class MeterTree : public testing::Test
{
protected:
    void SetUp() override { home = dir.path(); }
    QString at(const char *relative) const { return home + u'/' + QString::fromUtf8(relative); }
    static void link(const QString &target, const QString &name)
    {
        ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0);
    }
    static void symlink(const QString &target, const QString &name)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0);
    }
    QTemporaryDir dir;
    QString home;
};

TEST_F(MeterTree, PlainFilesCountTheirBlocksAndDirectoriesNothing)
{
    test::writeBytes(at("p/a.bin"), 3 * kMiB);
    test::writeBytes(at("p/deep/er/b.bin"), 10000);
    test::makeDir(at("p/empty"));
    test::makeDir(at("q"));
    Meter meter(home);
    EXPECT_NE(meter.device(), -1);
    const qint64 expected = test::allocated(at("p/a.bin")) + test::allocated(at("p/deep/er/b.bin"));
    EXPECT_EQ(meter.measure(at("p")), expected);
    EXPECT_EQ(meter.measure(at("p/a.bin")), test::allocated(at("p/a.bin")));
    EXPECT_EQ(meter.measure(at("q")), 0);
    EXPECT_EQ(meter.measure(at("missing")), 0);
}

TEST_F(MeterTree, HardLinksInOneAndInTwoCandidates)
{
    test::writeBytes(at("one/big.bin"), kMiB);
    link(at("one/big.bin"), at("one/big-2.bin"));
    link(at("one/big.bin"), at("one/big-3.bin"));
    test::makeDir(at("two"));
    link(at("one/big.bin"), at("two/big-4.bin"));
    const qint64 size = test::allocated(at("one/big.bin"));
    ASSERT_GE(size, kMiB);
    Meter meter(home);
    EXPECT_EQ(meter.measure(at("one")), size);
    EXPECT_EQ(meter.measure(at("two")), 0) << "already counted in the first candidate";
    EXPECT_EQ(Meter(home).measure(at("two")), size) << "a new scan remembers nothing";
}

TEST_F(MeterTree, SparseFileCountsAllocatedBlocks)
{
    const QString path = at("sparse/disk.img");
    test::writeFile(path, "start");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(512 * kMiB));
    file.close();
    const qint64 blocks = test::allocated(path);
    ASSERT_LT(blocks, kMiB);
    EXPECT_EQ(Meter(home).measure(at("sparse")), blocks);
}

TEST_F(MeterTree, SymbolicLinkIsNotFollowed)
{
    test::writeBytes(at("large/data.bin"), 4 * kMiB);
    test::makeDir(at("node_modules"));
    symlink(at("large"), at("node_modules/to-large"));
    symlink(u"/"_s, at("node_modules/to-root"));
    symlink(home, at("node_modules/to-home"));
    const qint64 links = test::allocated(at("node_modules/to-large")) + test::allocated(at("node_modules/to-root"))
                         + test::allocated(at("node_modules/to-home"));
    EXPECT_EQ(Meter(home).measure(at("node_modules")), links);
    EXPECT_EQ(Meter(home).measure(at("node_modules/to-large")), test::allocated(at("node_modules/to-large")));
}

TEST_F(MeterTree, UnreadableFolderContributesNothing)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    test::writeBytes(at("c/open/a.bin"), 20000);
    test::writeBytes(at("c/closed/b.bin"), 20000);
    ASSERT_EQ(::chmod(QFile::encodeName(at("c/closed")).constData(), 0), 0);
    EXPECT_EQ(Meter(home).measure(at("c")), test::allocated(at("c/open/a.bin")));
    ::chmod(QFile::encodeName(at("c/closed")).constData(), 0755);
}

TEST_F(MeterTree, OtherVolumeIsRefused)
{
    test::writeBytes(at("f.bin"), 100);
    Meter elsewhere(u"/proc"_s);
    ASSERT_NE(elsewhere.device(), -1);
    EXPECT_EQ(elsewhere.measure(at("f.bin")), -1);
    EXPECT_EQ(elsewhere.measure(home), -1);
}

// A candidate that holds the user's keys anywhere inside is refused as a whole, however deep.
TEST_F(MeterTree, ProtectedFolderInsideIsRefused)
{
    test::writeBytes(at("cache/a/b/c/.ssh/id_ed25519"), 100);
    test::writeBytes(at("cache/a/ssh-notes/x"), 100);
    const auto refusesKeys = [](QStringView name) { return name == u".ssh"; };
    EXPECT_EQ(Meter(home, refusesKeys).measure(at("cache")), -1);
    EXPECT_EQ(Meter(home, refusesKeys).measure(at("cache/a/b/c/.ssh")), -1);
    EXPECT_GT(Meter(home, refusesKeys).measure(at("cache/a/ssh-notes")), 0);
    EXPECT_GT(Meter(home).measure(at("cache")), 0) << "nothing refused by name unless asked";
}

// Paths of 4095 bytes are measured; from 4096 bytes on (no room for the final zero) they count 0.
TEST_F(MeterTree, PathLengthLimit)
{
    // Folders of 200 characters until the path is nearly 4000 bytes long.
    QString folder = home;
    const QString piece(200, u'd');
    while (folder.size() + 201 < 4000)
        folder += u'/' + piece;
    test::makeDir(folder);
    const auto fileOf = [&folder](qsizetype length) -> QString {
        return folder + u'/' + QString(length - folder.size() - 1, u'f');
    };
    const QString fits = fileOf(4095);
    const QString tooLong = fileOf(4096);
    ASSERT_EQ(QFile::encodeName(fits).size(), 4095);
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirFd, 0);
    for (const QString &path : {fits, tooLong}) {
        const QByteArray name = QFile::encodeName(path.mid(folder.size() + 1));
        const int fd = ::openat(dirFd, name.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray data(8192, 'q');
        ASSERT_EQ(::write(fd, data.constData(), data.size()), data.size());
        ::fsync(fd);
        ::close(fd);
    }
    ::close(dirFd);
    Meter meter(home);
    EXPECT_GT(meter.measure(fits), 0);
    EXPECT_EQ(meter.measure(tooLong), 0);
}

} // namespace
