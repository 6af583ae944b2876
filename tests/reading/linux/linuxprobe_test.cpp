#include "app/platform/error.h"
#include "app/reading/linux/procreader.h"
#include "app/reading/linux/sockdiag.h"
#include "app/reading/linux/probe.h"
#include "tests/reading/linux/proctree.h"
#include "tests/support/async.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace zoradoza;

namespace {

// A task runs at once up to its first wait, so the first read has taken its baseline by the
// time read() returns; what the tree shows after that is what the reading after the wait sees.
TEST(LinuxProbe, FirstReadingAlreadyCarriesAProcessorShare)
{
    const test::ProcTree tree;
    auto probe = makeLinuxProbe(tree.root(), tree.home());
    auto first = probe->read();
    // Clock ticks are USER_HZ, 100 a second on every Linux.
    tree.setUptime(5001.00);
    tree.setStat(1200, {{14, 3050}}); // half a second of processor in one second
    const ReadingPtr reading = test::await(std::move(first));
    ASSERT_NE(test::findProc(*reading, 1200), nullptr);
    EXPECT_NEAR(test::findProc(*reading, 1200)->cpu, 50, 1e-9);
    EXPECT_EQ(test::findProc(*reading, 1)->cpu, 0);

    // Later readings compare with the one before, at once.
    tree.setUptime(5003.00);
    tree.setStat(1200, {{14, 3250}});
    const ReadingPtr second = test::await(probe->read());
    EXPECT_NEAR(test::findProc(*second, 1200)->cpu, 100, 1e-9);
}

TEST(LinuxProbe, AReadingStartedDuringTheFirstWaitWaitsToo)
{
    const test::ProcTree tree;
    auto probe = makeLinuxProbe(tree.root(), tree.home());
    auto first = probe->read();
    auto early = probe->read();
    tree.setUptime(5001.00);
    test::await(std::move(first));
    // Read before the wait was over it would still see the old uptime.
    EXPECT_EQ(test::findProc(*test::await(std::move(early)), 1200)->elapsed, 3001);
}

// The app's own control group, where the desktop started it in one: the probe gives its group
// how long it waited.
TEST(LinuxProbe, AnAppInAControlGroupOfItsOwnShowsHowLongItWaited)
{
    const test::ProcTree tree;
    const QTemporaryDir sys;
    const QString unit = QStringLiteral("/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-vite-1200.scope");
    tree.write(QStringLiteral("1200/cgroup"), "0::" + unit.toUtf8() + '\n');
    const auto write = [&sys](const QString &file, const QByteArray &text) {
        QDir().mkpath(QFileInfo(sys.filePath(file)).path());
        QFile out(sys.filePath(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    };
    write(QStringLiteral("fs/cgroup/cgroup.controllers"), "cpu io memory\n");
    write(QStringLiteral("fs/cgroup") + unit + QStringLiteral("/cpu.pressure"), "some avg10=3.00 avg60=0 avg300=0 total=0\n");
    write(QStringLiteral("fs/cgroup") + unit + QStringLiteral("/memory.pressure"), "some avg10=40.00 avg60=0 avg300=0 total=0\n");
    write(QStringLiteral("fs/cgroup") + unit + QStringLiteral("/io.pressure"), "some avg10=1.00 avg60=0 avg300=0 total=0\n");

    auto probe = makeLinuxProbe(tree.root(), tree.home(), {}, sys.path());
    const ReadingPtr reading = test::await(probe->read());
    const Group *vite = test::groupOf(*reading, 1200);
    ASSERT_NE(vite, nullptr);
    EXPECT_EQ(vite->waited, (AppWaiting{.cpu = 0.03, .memory = 0.4, .io = 0.01}));
    EXPECT_FALSE(test::groupOf(*reading, 1700)->waited);
}

TEST(LinuxProbe, ABrokenRootFailsTheReading)
{
    const test::ProcTree tree;
    tree.remove(QStringLiteral("meminfo"));
    auto probe = makeLinuxProbe(tree.root(), tree.home());
    EXPECT_THROW(test::await(probe->read()), Error);
}

// ---- the real /proc of this machine

struct LiveProc : testing::Test
{
    QTemporaryDir home;
    QProcess busy;
    QTcpServer server;

    void SetUp() override
    {
        busy.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        ASSERT_TRUE(busy.waitForStarted());
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    }

    void TearDown() override
    {
        busy.kill();
        busy.waitForFinished();
    }

    const Proc *busyProc(const Reading &reading) const { return test::findProc(reading, busy.processId()); }
};

TEST_F(LiveProc, FindsTheBusyChildAndThePortOfThisProcess)
{
    ProcReader reader(QStringLiteral("/proc"), home.path());
    Reading reading = assembleReading(reader.read());
    const qint64 spawned = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer sinceRead;
    sinceRead.start();
    // Readings a fraction of a second apart, until the child has been seen at work.
    bool seen = false;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            if (seen || sinceRead.elapsed() < 250)
                return seen;
            reading = assembleReading(reader.read());
            sinceRead.restart();
            const Proc *child = busyProc(reading);
            seen = child && child->cpu > 50;
            return seen;
        },
        30000));

    const Proc *child = busyProc(reading);
    EXPECT_EQ(child->ppid, QCoreApplication::applicationPid());
    EXPECT_EQ(child->args, QStringLiteral("/bin/sh -c while :; do :; done"));
    EXPECT_NEAR(double(child->started), double(spawned), 3000.0);
    EXPECT_EQ(reader.started(child->pid), child->started);

    const Proc *self = test::findProc(reading, QCoreApplication::applicationPid());
    ASSERT_NE(self, nullptr);
    EXPECT_GT(self->mem, 0);
    const Group *own = test::groupOf(reading, QCoreApplication::applicationPid());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->ports.contains(server.serverPort())) << own->name.toStdString();

    EXPECT_GE(reading.stats.cpus, 1);
    EXPECT_GT(reading.stats.memTotal, 0);
    EXPECT_GT(reading.stats.diskTotal, 0);

    const qint64 pid = child->pid;
    busy.kill();
    busy.waitForFinished();
    EXPECT_EQ(reader.started(pid), -1);
}

TEST_F(LiveProc, KernelAndFilesListTheSameListeningSocket)
{
    char target[64] = {};
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(server.socketDescriptor());
    ASSERT_GT(readlink(link.constData(), target, sizeof target - 1), 0);
    const auto inode = procfs::socketInode(target);
    ASSERT_TRUE(inode);
    const procfs::ListeningSocket ours{.port = server.serverPort(), .inode = *inode};

    const auto fromKernel = procfs::listeningSocketsFromKernel();
    ASSERT_TRUE(fromKernel);
    EXPECT_TRUE(fromKernel->contains(ours));
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    ASSERT_TRUE(tcp.open(QIODevice::ReadOnly));
    const QByteArray text = tcp.readAll();
    EXPECT_TRUE(procfs::parseListeningSockets(std::string_view(text.constData(), size_t(text.size()))).contains(ours));
}

TEST_F(LiveProc, AFreshProbesFirstReadingSeesTheBusyChild)
{
    double share = 0;
    // Each attempt is a new probe's first reading; a loaded machine may need more than one.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            if (share > 50)
                return true;
            auto probe = makeLinuxProbe(QStringLiteral("/proc"), home.path());
            const ReadingPtr reading = test::await(probe->read());
            const Proc *child = busyProc(*reading);
            share = child ? child->cpu : 0;
            return share > 50;
        },
        30000))
        << "last share " << share;
}

} // namespace
