#include "app/cleanup/meter.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// What objects add up to, measurement after measurement of one meter: hard links and clones
// count once, and a file's blocks are freed only when every one of its links is in the same
// measurement.
TEST(MeterCounting, HardLinksAndClonesCountOnceAndLinksOutsideAreShared)
{
    struct Measurement
    {
        const char *what;
        QList<Attrs> objects;
        qint64 bytes;
        qint64 shared;
    };
    const Measurement measurements[] = {
        {"single files, even under one id twice",
         {{.fileId = 1, .linkCount = 1, .allocSize = 4096}, {.fileId = 1, .linkCount = 1, .allocSize = 4096}}, 8192, 0},
        {"all three links of a file", {{.fileId = 2, .linkCount = 3, .allocSize = kMiB},
                                       {.fileId = 2, .linkCount = 3, .allocSize = kMiB},
                                       {.fileId = 2, .linkCount = 3, .allocSize = kMiB}}, kMiB, 0},
        {"a file already counted by an earlier measurement", {{.fileId = 2, .linkCount = 3, .allocSize = kMiB}}, 0, 0},
        {"two of three links: the third is outside",
         {{.fileId = 10, .linkCount = 3, .allocSize = kMiB}, {.fileId = 10, .linkCount = 3, .allocSize = kMiB}}, 0, kMiB},
        {"its third link later: counted already", {{.fileId = 10, .linkCount = 3, .allocSize = kMiB}}, 0, 0},
        {"clones: the first in full, then the private parts",
         {{.fileId = 3, .linkCount = 1, .allocSize = 100 * kMiB, .privateSize = 0, .cloneId = 77},
          {.fileId = 4, .linkCount = 1, .allocSize = 100 * kMiB, .privateSize = 0, .cloneId = 77},
          {.fileId = 5, .linkCount = 1, .allocSize = 100 * kMiB, .privateSize = kMiB, .cloneId = 77}},
         101 * kMiB, 0},
        {"all blocks private: never remembered",
         {{.fileId = 6, .linkCount = 1, .allocSize = 8192, .privateSize = 8192, .cloneId = 78},
          {.fileId = 7, .linkCount = 1, .allocSize = 8192, .privateSize = 8192, .cloneId = 78}}, 16384, 0},
        {"shared blocks without clone id count in full",
         {{.fileId = 8, .linkCount = 1, .allocSize = 8192, .privateSize = 0},
          {.fileId = 9, .linkCount = 1, .allocSize = 8192, .privateSize = 0}}, 16384, 0},
        {"a linked clone with a link outside", {{.fileId = 11, .linkCount = 2, .allocSize = kMiB, .privateSize = 0, .cloneId = 79}},
         0, kMiB},
    };
    Meter meter(u"/nonexistent-home"_s);
    EXPECT_EQ(meter.device(), -1);
    for (const Measurement &m : measurements) {
        const Size size = meter.count(m.objects);
        EXPECT_EQ(size.bytes, m.bytes) << m.what;
        EXPECT_EQ(size.shared, m.shared) << m.what;
    }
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
    static qint64 bytes(Meter &meter, const QString &path) { return meter.measure({path}).bytes; }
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
    EXPECT_EQ(meter.measure({at("p")}), Size{.bytes = expected});
    EXPECT_EQ(meter.measure({at("p/a.bin")}), Size{.bytes = test::allocated(at("p/a.bin"))});
    EXPECT_EQ(meter.measure({at("q")}), Size{});
    EXPECT_EQ(meter.measure({at("missing")}), Size{});
}

// Emptying the Trash frees a file only when every link of it went there: a link left outside
// keeps its blocks. Links in the paths of one candidate count as inside.
TEST_F(MeterTree, HardLinksFreeSpaceOnlyWhenEveryLinkIsInside)
{
    test::writeBytes(at("one/big.bin"), kMiB);
    link(at("one/big.bin"), at("one/big-2.bin"));
    test::makeDir(at("two"));
    link(at("one/big.bin"), at("two/big-3.bin"));
    const qint64 size = test::allocated(at("one/big.bin"));
    ASSERT_GE(size, kMiB);
    test::writeBytes(at("pair/a/data.bin"), kMiB);
    test::makeDir(at("pair/b"));
    link(at("pair/a/data.bin"), at("pair/b/data.bin"));
    const qint64 pair = test::allocated(at("pair/a/data.bin"));

    Meter meter(home);
    EXPECT_EQ(meter.measure({at("one")}), Size{.shared = size}) << "its third link is outside";
    EXPECT_EQ(meter.measure({at("two")}), Size{}) << "already counted in the first candidate";
    EXPECT_EQ(Meter(home).measure({at("one"), at("two")}), Size{.bytes = size}) << "every link inside one candidate";
    EXPECT_EQ(Meter(home).measure({at("pair/a"), at("pair/b")}), Size{.bytes = pair});
    EXPECT_EQ(Meter(home).measure({at("pair")}), Size{.bytes = pair});
    EXPECT_EQ(Meter(home).measure({at("pair/a")}), Size{.shared = pair});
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
    Meter meter(home);
    EXPECT_EQ(bytes(meter, at("sparse")), blocks);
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
    Meter meter(home);
    EXPECT_EQ(meter.measure({at("node_modules")}), Size{.bytes = links});
    Meter again(home);
    EXPECT_EQ(bytes(again, at("node_modules/to-large")), test::allocated(at("node_modules/to-large")));
}

// What the meter cannot open, examine or list may hold anything (the user's keys, a mounted
// volume): it is reported with the system's reason, never counted as nothing.
TEST_F(MeterTree, WhatCannotBeSeenIsReported)
{
    test::writeBytes(at("c/open/a.bin"), 20000);
    test::writeBytes(at("c/closed/.ssh/id_ed25519"), 100);
    test::writeBytes(at("c/nosearch/b.bin"), 100);
    test::writeBytes(at("top/x.bin"), 100);
    const QByteArray closed = QFile::encodeName(at("c/closed"));
    const QByteArray noSearch = QFile::encodeName(at("c/nosearch"));
    const QByteArray top = QFile::encodeName(at("top"));
    ASSERT_EQ(::chmod(closed.constData(), 0), 0);
    ASSERT_EQ(::chmod(noSearch.constData(), 0444), 0);
    ASSERT_EQ(::chmod(top.constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0755), 0);
    // Root reads every folder: the meter's thread checks permissions as another user.
    const bool root = ::geteuid() == 0;
    if (root)
        ::setfsuid(65534);
    const auto refusesKeys = [](QStringView name) { return name == u".ssh"; };
    const Size inside = Meter(home, refusesKeys).measure({at("c")});
    const Size atTheTop = Meter(home).measure({at("top")});
    const Size below = Meter(home).measure({at("top/x.bin")});
    if (root)
        ::setfsuid(0);
    ::chmod(closed.constData(), 0755);
    ::chmod(noSearch.constData(), 0755);
    ::chmod(top.constData(), 0755);

    EXPECT_FALSE(inside.refused);
    ASSERT_TRUE(inside.unseen.has_value());
    EXPECT_TRUE(inside.unseen->contains(at("c/closed")) || inside.unseen->contains(at("c/nosearch")))
        << inside.unseen->toStdString();
    EXPECT_TRUE(inside.unseen->contains(QString::fromLocal8Bit(std::strerror(EACCES)))) << inside.unseen->toStdString();
    ASSERT_TRUE(atTheTop.unseen.has_value());
    EXPECT_TRUE(atTheTop.unseen->contains(at("top"))) << atTheTop.unseen->toStdString();
    ASSERT_TRUE(below.unseen.has_value()) << "a folder on the way that may not be searched";
}

TEST_F(MeterTree, OtherVolumeIsRefused)
{
    test::writeBytes(at("f.bin"), 100);
    Meter elsewhere(u"/proc"_s);
    ASSERT_NE(elsewhere.device(), -1);
    EXPECT_TRUE(elsewhere.measure({at("f.bin")}).refused);
    EXPECT_TRUE(elsewhere.measure({home}).refused);
}

// A candidate that holds the user's keys anywhere inside is refused as a whole, however deep.
TEST_F(MeterTree, ProtectedFolderInsideIsRefused)
{
    test::writeBytes(at("cache/a/b/c/.ssh/id_ed25519"), 100);
    test::writeBytes(at("cache/a/ssh-notes/x"), 100);
    const auto refusesKeys = [](QStringView name) { return name == u".ssh"; };
    EXPECT_TRUE(Meter(home, refusesKeys).measure({at("cache")}).refused);
    EXPECT_TRUE(Meter(home, refusesKeys).measure({at("cache/a/b/c/.ssh")}).refused);
    EXPECT_GT(Meter(home, refusesKeys).measure({at("cache/a/ssh-notes")}).bytes, 0);
    EXPECT_GT(Meter(home).measure({at("cache")}).bytes, 0) << "nothing refused by name unless asked";
}

// Paths of 4095 bytes are measured; from 4096 bytes on (no room for the final zero) they cannot
// be examined, which is said, not counted as nothing.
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
    EXPECT_GT(meter.measure({fits}).bytes, 0);
    const Size tooLongSize = meter.measure({tooLong});
    EXPECT_EQ(tooLongSize.bytes, 0);
    EXPECT_TRUE(tooLongSize.unseen.has_value());
}

} // namespace
