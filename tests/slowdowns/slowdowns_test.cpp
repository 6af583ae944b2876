#include "app/platform/words.h"
#include "app/reading/diagnosis.h"
#include "app/reading/format.h"
#include "app/reading/linux/probe.h"
#include "app/reading/linux/procfs.h"
#include "app/reading/verdict.h"
#include "tests/support/async.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <set>

#include <csignal>

#include <fcntl.h>
#include <sys/swap.h>
#include <unistd.h>

using namespace zoradoza;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

// Real slowdowns made by well-known tools, read by the app's own probe and diagnosis a reading a
// second, as the window would: each test passes once the verdict names the resource and the app
// behind it, and gives it at most `deadline` (the kernel's figures average over ten seconds, so a
// load reads at about two thirds of its full figure after twelve seconds). bench/slowdowns.sh
// makes the same loads for longer and prints the verdict second by second.
constexpr auto deadline = 15s;

// The share of the last ten seconds something waited for `resource`, machine-wide.
double waiting(const char *resource)
{
    QFile file(u"/proc/pressure/"_s + QLatin1String(resource));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = file.readAll();
    const auto stall = procfs::parsePressure(std::string_view(text.constData(), std::size_t(text.size())));
    return stall ? stall->some : -1;
}

// The microseconds something waited for `resource` since boot: "total=" of the "some" line.
qint64 waited(const char *resource)
{
    QFile file(u"/proc/pressure/"_s + QLatin1String(resource));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray some = file.readLine();
    return some.mid(some.indexOf("total=") + 6).trimmed().toLongLong();
}

// The share of the coming second in which something waited for the processor, the disk and
// memory: what runs on the machine now. The ten-second figures still hold up a load that ended a
// moment ago, such as another of these tests.
struct Now
{
    double cpu = 0;
    double io = 0;
    double memory = 0;
};
QCoro::Task<Now> waitingNow()
{
    const qint64 cpu = waited("cpu"), io = waited("io"), memory = waited("memory");
    QElapsedTimer clock;
    clock.start();
    co_await QCoro::sleepFor(1s);
    const double micro = double(clock.nsecsElapsed()) / 1000;
    co_return Now{.cpu = double(waited("cpu") - cpu) / micro, .io = double(waited("io") - io) / micro,
                  .memory = double(waited("memory") - memory) / micro};
}

// What a run of readings ended with: the last verdict, how long after the load started, and the
// reading it was made of.
struct Watched
{
    Diagnosis diagnosis;
    ReadingPtr reading;
    double seconds = 0;
};

// Readings a second apart until `named` holds of one (or the deadline passes).
QCoro::Task<Watched> watch(std::function<bool(const Reading &, const Diagnosis &)> named)
{
    QTemporaryDir home;
    const std::unique_ptr<Probe> probe = makeLinuxProbe(u"/proc"_s, home.path());
    QElapsedTimer clock;
    clock.start();
    CommandLineCache memory;
    Watched last;
    QList<double> swap;
    while (clock.elapsed() < std::chrono::milliseconds(deadline).count()) {
        last.reading = co_await probe->read();
        swap.append(double(last.reading->stats.swapUsed));
        last.diagnosis = diagnose(*last.reading, linuxWords, swap, memory);
        last.seconds = double(clock.elapsed()) / 1000;
        if (named(*last.reading, last.diagnosis))
            co_return last;
        co_await QCoro::sleepFor(1s);
    }
    co_return last;
}

// The pids of `root` and every process it started, as a reading lists them.
std::set<qint64> treeOf(const Reading &reading, qint64 root)
{
    std::set<qint64> pids{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const Proc &proc : reading.procs) {
            if (pids.contains(proc.ppid) && pids.insert(proc.pid).second)
                grew = true;
        }
    }
    return pids;
}

// The group of the load's processes that has the most of `figure`: the app the verdict must name.
const Group *culprit(const Reading &reading, qint64 root, const std::function<double(const Group &)> &figure)
{
    const std::set<qint64> pids = treeOf(reading, root);
    const Group *best = nullptr;
    for (const Group &group : reading.groups) {
        const bool ours = std::any_of(group.pids.begin(), group.pids.end(), [&](qint64 pid) { return pids.contains(pid); });
        if (ours && (!best || figure(group) > figure(*best)))
            best = &group;
    }
    return best;
}

std::string explain(const Watched &watched)
{
    const Verdict &v = watched.diagnosis.verdict;
    const Pressure &p = watched.reading ? watched.reading->stats.pressure : Pressure{};
    return QStringLiteral("after %1 s: [%2] %3 %4 (waiting cpu %5, io %6, memory %7)")
        .arg(watched.seconds, 0, 'f', 1)
        .arg(v.area, v.title, v.detail)
        .arg(p.cpu ? p.cpu->some : -1)
        .arg(p.io ? p.io->some : -1)
        .arg(p.memory ? p.memory->some : -1)
        .toStdString();
}

// What the verdict must say of a load: which verdict it is (its area or its title), and the words
// that name the load's app in its detail (%1 the app): the load's group with the most of `figure`.
struct Expected
{
    QString Verdict::*field;
    QString value;
    QString naming;
    std::function<double(const Group &)> figure;
};

// Watches the load started as `root` until the verdict is the expected one and names its app,
// then checks both.
Watched expectNamed(qint64 root, const Expected &expected)
{
    QString app;
    const auto names = [&](const Verdict &verdict) { return !app.isEmpty() && verdict.detail.contains(expected.naming.arg(app)); };
    const Watched seen = test::await(watch([&](const Reading &reading, const Diagnosis &diagnosis) {
                                         const Group *busiest = culprit(reading, root, expected.figure);
                                         app = busiest ? displayName(busiest->name) : QString();
                                         return diagnosis.verdict.*expected.field == expected.value && names(diagnosis.verdict);
                                     }),
                                     30000);
    EXPECT_EQ(seen.diagnosis.verdict.*expected.field, expected.value) << explain(seen);
    EXPECT_TRUE(names(seen.diagnosis.verdict)) << "expected " << app.toStdString() << "; " << explain(seen);
    return seen;
}

// A load: a program started for the test in a process group of its own, stopped with every
// process it started when the test ends (fio hands its jobs to a child of its own, which a
// signal to fio alone would leave running).
struct Load
{
    QProcess process;

    bool start(const QString &program, const QStringList &args)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.start(program, args);
        return process.waitForStarted();
    }

    ~Load()
    {
        const qint64 group = process.processId();
        if (group <= 0)
            return;
        // stress-ng and fio stop their workers on SIGTERM.
        ::kill(pid_t(-group), SIGTERM);
        process.waitForFinished(10000);
        if (!test::waitUntil([group] { return ::kill(pid_t(-group), 0) != 0; }, 10000))
            ::kill(pid_t(-group), SIGKILL);
    }
};

struct Slowdowns : testing::Test
{
    void SetUp() override
    {
        if (!QFile::exists(u"/proc/pressure/cpu"_s))
            GTEST_SKIP() << "this kernel has no /proc/pressure: the verdict judges by the load here";
    }
};

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

TEST_F(Slowdowns, ACalmMachineReadsOk)
{
    // Another program's load is no fault of the verdict's.
    const Now now = test::await(waitingNow());
    if (now.cpu > 0.05 || now.io > 0.05 || now.memory > 0.05)
        GTEST_SKIP() << "the machine is not calm: in the last second something waited for the processor "
                     << now.cpu * 100 << " %, the disk " << now.io * 100 << " %, memory " << now.memory * 100 << " %";
    // A load that ended a moment ago (another of these tests) still shows in the ten-second figures.
    if (!test::waitUntil([] { return waiting("cpu") < 0.05 && waiting("io") < 0.05 && waiting("memory") < 0.05; }, 15000))
        GTEST_SKIP() << "the ten-second figures of a load that ended before the test did not settle: processor "
                     << waiting("cpu") * 100 << " %, disk " << waiting("io") * 100 << " %, memory " << waiting("memory") * 100 << " %";
    const Watched calm = test::await(watch([](const Reading &, const Diagnosis &) { return true; }), 30000);
    const AreaSeverities &areas = calm.diagnosis.areas;
    EXPECT_EQ(areas.memory, Severity::ok) << explain(calm);
    EXPECT_EQ(areas.processor, Severity::ok) << explain(calm);
    EXPECT_EQ(areas.io, Severity::ok) << explain(calm);
    EXPECT_EQ(areas.heat, Severity::ok) << explain(calm);
    if (areas.disk == Severity::ok) {
        EXPECT_EQ(calm.diagnosis.verdict, allWell(linuxWords)) << explain(calm);
    }
}

// Three processes for every core.
TEST_F(Slowdowns, AProcessorHogIsTheProcessorAndNamedAsTheBusiest)
{
    const QString stress = tool("stress-ng");
    if (stress.isEmpty())
        GTEST_SKIP() << "stress-ng is not installed (scripts/setup.sh installs it)";
    Load load;
    const int workers = 3 * int(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
    ASSERT_TRUE(load.start(stress, {u"--cpu"_s, QString::number(workers), u"--timeout"_s, u"30s"_s}));
    const Watched seen = expectNamed(load.process.processId(), {.field = &Verdict::area,
                                                                .value = u"cpu"_s,
                                                                .naming = u"Il più impegnato è %1."_s,
                                                                .figure = [](const Group &g) { return g.cpu; }});
    std::cout << "stress-ng --cpu " << workers << ": " << explain(seen) << '\n';
}

// Four jobs writing small blocks at random places, each synced to the disk. The files are written
// whole first: random writes into preallocated space split it into thousands of pieces, which a
// file system that discards freed blocks takes a minute and more to delete.
TEST_F(Slowdowns, SyncedSmallWritesAreTheDiskAndNameTheWriter)
{
    const QString fio = tool("fio");
    if (fio.isEmpty())
        GTEST_SKIP() << "fio is not installed (scripts/setup.sh installs it)";
    // Synced writes keep the disk busy, not the processor: another program keeping the processor
    // or memory short is the bottleneck, and the verdict rightly names that instead. (What a
    // load that just ended left in the ten-second figures fades within the test.)
    const Now now = test::await(waitingNow());
    if (now.cpu > 0.15 || now.memory > 0.15)
        GTEST_SKIP() << "the machine is not calm: in the last second something waited for the processor "
                     << now.cpu * 100 << " %, memory " << now.memory * 100 << " %";
    // On the disk, not in memory: a temporary folder in the build tree.
    QDir().mkpath(QStringLiteral(ZORADOZA_TEST_OUTPUT));
    QTemporaryDir dir(QStringLiteral(ZORADOZA_TEST_OUTPUT "/fio-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    Load load;
    ASSERT_TRUE(load.start(fio, {u"--name=slowdown"_s, u"--directory="_s + dir.path(), u"--rw=randwrite"_s, u"--bs=4k"_s,
                                 u"--size=16M"_s, u"--numjobs=4"_s, u"--fsync=1"_s, u"--ioengine=sync"_s, u"--thread"_s,
                                 u"--fallocate=none"_s,
                                 u"--time_based"_s, u"--runtime=30"_s}));
    const Watched seen = expectNamed(load.process.processId(), {.field = &Verdict::title,
                                                                .value = u"Il disco è sovraccarico"_s,
                                                                .naming = u" %1 scrive "_s,
                                                                .figure = [](const Group &g) { return g.diskWrite + g.diskRead; }});
    std::cout << "fio 4 jobs of 4 KiB random synced writes: " << explain(seen) << '\n';
}

// A memory group too small for the program in it, with swap to page to: the program pages its
// memory in and out of swap all the time.
struct MemoryGroup
{
    QString dir;
    QString swapFile;
    QString error;

    MemoryGroup(qint64 limit, const QString &scratch)
    {
        // cgroup v1's memory controller, or the unified tree's.
        const QString v1 = u"/sys/fs/cgroup/memory"_s;
        const bool unified = QFile::exists(u"/sys/fs/cgroup/cgroup.controllers"_s);
        const QString base = unified ? u"/sys/fs/cgroup"_s : v1;
        const QString name = u"/zoradoza-slowdown-%1"_s.arg(::getpid());
        if (!QDir().mkdir(base + name)) {
            error = u"cannot make a memory group under "_s + base + u" (needs root and a writable cgroup tree)"_s;
            return;
        }
        dir = base + name;
        const bool limited = unified ? write(u"memory.max"_s, QByteArray::number(limit))
                                     : write(u"memory.limit_in_bytes"_s, QByteArray::number(limit));
        if (!limited) {
            error = u"cannot limit the memory of "_s + dir;
            return;
        }
        if (swapTotal() > 0)
            return;
        // No swap yet: one for the test, on a real file system.
        swapFile = scratch + u"/swap"_s;
        const QByteArray path = QFile::encodeName(swapFile);
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        const bool made = fd >= 0 && ::posix_fallocate(fd, 0, 1LL << 30) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!made || QProcess::execute(u"mkswap"_s, {u"-q"_s, swapFile}) != 0) {
            error = u"cannot make a swap file at "_s + swapFile;
            swapFile.clear();
            return;
        }
        if (::swapon(path.constData(), 0) != 0) {
            error = u"cannot switch on a swap file at "_s + swapFile + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
            swapFile.clear();
        }
    }

    ~MemoryGroup()
    {
        if (!swapFile.isEmpty())
            ::swapoff(QFile::encodeName(swapFile).constData());
        // A group can go once its processes have.
        if (!dir.isEmpty()) {
            test::waitUntil([this] { return QDir().rmdir(dir); }, 10000);
        }
    }

    bool write(const QString &file, const QByteArray &value) const
    {
        QFile out(dir + u'/' + file);
        return out.open(QIODevice::WriteOnly) && out.write(value) == value.size() && out.flush();
    }

    static qint64 swapTotal()
    {
        QFile meminfo(u"/proc/meminfo"_s);
        if (!meminfo.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = meminfo.readAll();
        const auto info = procfs::parseMemInfo(std::string_view(text.constData(), std::size_t(text.size())));
        return info ? info->swapTotal : 0;
    }
};

TEST_F(Slowdowns, PagingInATooSmallMemoryGroupIsMemoryAndNamesTheProgram)
{
    const QString stress = tool("stress-ng");
    if (stress.isEmpty())
        GTEST_SKIP() << "stress-ng is not installed (scripts/setup.sh installs it)";
    QDir().mkpath(QStringLiteral(ZORADOZA_TEST_OUTPUT));
    QTemporaryDir scratch(QStringLiteral(ZORADOZA_TEST_OUTPUT "/memory-XXXXXX"));
    const MemoryGroup group(256LL << 20, scratch.path());
    if (!group.error.isEmpty())
        GTEST_SKIP() << group.error.toStdString();
    Load load;
    // The shell moves itself into the group, then becomes stress-ng: every worker starts inside.
    ASSERT_TRUE(load.start(u"/bin/sh"_s, {u"-c"_s, u"echo $$ > \"$0/cgroup.procs\" && exec \"$1\" --vm 1 --vm-bytes 512M --vm-keep --timeout 30s"_s,
                                          group.dir, stress}));
    const Watched seen = expectNamed(load.process.processId(), {.field = &Verdict::area,
                                                                .value = u"memoria"_s,
                                                                .naming = u"Chi aspetta di più è %1."_s,
                                                                .figure = [](const Group &g) { return g.majorFaults; }});
    std::cout << "stress-ng --vm in a 256 MiB group with swap: " << explain(seen) << '\n';
}

} // namespace
