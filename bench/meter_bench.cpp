// The real-size meter against `du -skx` and `gdu` over the same generated tree in the same run,
// and the interface's longest event-loop gap while a scan of a home with 50 projects runs.
//
//   meter_bench [TREE_DIR] [RUNS]
//
// TREE_DIR (default /tmp/zoradoza-meter-bench) is generated once: 200,000 files in 20,000
// folders, one file in 97 a hard link to the file before it in another folder, plus a home with
// 50 inactive projects. Times are medians of RUNS (default 5) after one warm-up run of each.
// bench/meter_bench.sh installs gdu when missing and runs this.

#include "app/cleanup/meter.h"
#include "app/cleanup/scan.h"
#include "app/platform/runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace zoradoza;
using namespace zoradoza::cleanup;
using namespace Qt::StringLiterals;

namespace {

constexpr int kTop = 100;
constexpr int kSub = 200;   // 100 × 200 = 20,000 folders
constexpr int kFiles = 10;  // × 10 = 200,000 files
constexpr int kLinkEvery = 97;
constexpr int kProjects = 50;

void writeFile(const QString &path, qsizetype bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QByteArray(bytes, 'b'));
}

void generateTree(const QString &tree)
{
    QString previous;
    int n = 0;
    for (int t = 0; t < kTop; ++t) {
        for (int s = 0; s < kSub; ++s) {
            const QString folder = tree + u"/t%1/s%2"_s.arg(t).arg(s);
            QDir().mkpath(folder);
            for (int f = 0; f < kFiles; ++f, ++n) {
                const QString path = folder + u"/f%1.dat"_s.arg(f);
                const bool linked = n % kLinkEvery == kLinkEvery - 1 && !previous.isEmpty()
                    && ::link(QFile::encodeName(previous).constData(), QFile::encodeName(path).constData()) == 0;
                if (!linked)
                    writeFile(path, (n * 7919) % 12000);
                previous = path;
            }
        }
    }
}

// 50 projects, each with a marker and a node_modules of 400 files, all dated a year ago.
void generateHome(const QString &home)
{
    const QDateTime old = QDateTime::currentDateTime().addDays(-365);
    for (int p = 0; p < kProjects; ++p) {
        const QString project = home + u"/code/p%1"_s.arg(p);
        for (int d = 0; d < 20; ++d) {
            const QString folder = project + u"/node_modules/dep%1/lib"_s.arg(d);
            QDir().mkpath(folder);
            for (int f = 0; f < 20; ++f)
                writeFile(folder + u"/m%1.js"_s.arg(f), 3000);
        }
        for (int f = 0; f < 30; ++f) {
            QDir().mkpath(project + u"/src"_s);
            writeFile(project + u"/src/s%1.ts"_s.arg(f), 2000);
        }
        writeFile(project + u"/package.json"_s, 100);
    }
    QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const struct timespec times[2] = {{old.toSecsSinceEpoch(), 0}, {old.toSecsSinceEpoch(), 0}};
    while (it.hasNext())
        ::utimensat(AT_FDCWD, QFile::encodeName(it.next()).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// Processor time (user and system) of this process and of its waited-for children, in ms.
double cpuMs()
{
    double ms = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        struct rusage usage {};
        ::getrusage(who, &usage);
        ms += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
              + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    return ms;
}

// Median wall time and median processor time of `runs` runs after one warm-up run. On a
// shared, loaded machine the processor time is the steadier figure of the two.
struct Timing
{
    double wallMs = 0;
    double cpuMs = 0;
};

template<typename F>
Timing median(int runs, F &&work)
{
    work(); // warm-up
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpuBefore = cpuMs();
        timer.start();
        work();
        walls.push_back(timer.nsecsElapsed() / 1e6);
        cpus.push_back(cpuMs() - cpuBefore);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

ToolResult runTool(const QString &tool, const QStringList &args)
{
    return QCoro::waitFor(Runner().run(tool, args));
}

// Allocated bytes of the folders themselves, which du counts and the meter does not.
qint64 folderBytes(const QString &tree)
{
    qint64 sum = 0;
    QDirIterator it(tree, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    const auto add = [&sum](const QString &path) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            sum += qint64(st.st_blocks) * 512;
    };
    add(tree);
    while (it.hasNext())
        add(it.next());
    return sum;
}

// The longest time the event loop went without running a 1 ms timer while a scan ran.
double longestGapMs(const QString &home)
{
    ScanOptions input{.catalog = loadCatalog(Platform::Linux), .places = Places::under(home, Platform::Linux)};
    input.catalog.projectRoots = {u"~/code"_s};
    QEventLoop loop;
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    qsizetype found = 0;
    auto task = [&]() -> QCoro::Task<> {
        found = (co_await scanOffThread(input)).candidates.size();
        loop.quit();
    }();
    sinceTick.start();
    ticker.start();
    loop.exec();
    std::printf("scan of %d projects: %lld candidates\n", kProjects, static_cast<long long>(found));
    return longest;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"/tmp/zoradoza-meter-bench"_s;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QString tree = root + u"/tree"_s;
    const QString home = root + u"/home"_s;
    if (!QFileInfo::exists(root + u"/.generated"_s)) {
        std::printf("generating %s ...\n", qPrintable(root));
        generateTree(tree);
        generateHome(home);
        writeFile(root + u"/.generated"_s, 0);
    }

    qint64 meterBytes = 0;
    // Every allocated block once, as du counts: freed and shared alike.
    const Timing meter = median(runs, [&] {
        const Size size = Meter(tree).measure({tree});
        meterBytes = size.bytes + size.shared;
    });
    qint64 duKiB = 0;
    const Timing du = median(runs, [&] {
        duKiB = runTool(u"/usr/bin/du"_s, {u"-skx"_s, tree}).out.section(u'\t', 0, 0).toLongLong();
    });
    const bool haveGdu = QFileInfo::exists(u"/usr/bin/gdu"_s);
    const Timing gdu = haveGdu ? median(runs, [&] {
        runTool(u"/usr/bin/gdu"_s, {u"-n"_s, u"-s"_s, u"-p"_s, u"-c"_s, u"-x"_s, tree});
    }) : Timing{};

    const qint64 withFolders = meterBytes + folderBytes(tree);
    const qint64 meterKiB = (withFolders + 1023) / 1024;
    std::printf("tree: %d files in %d folders, median of %d warm runs\n", kTop * kSub * kFiles, kTop * kSub, runs);
    std::printf("           wall ms   cpu ms\n");
    std::printf("meter    %8.1f %8.1f  %lld bytes (files only)\n", meter.wallMs, meter.cpuMs,
                static_cast<long long>(meterBytes));
    std::printf("du -skx  %8.1f %8.1f  %lld KiB\n", du.wallMs, du.cpuMs, static_cast<long long>(duKiB));
    if (haveGdu)
        std::printf("gdu      %8.1f %8.1f\n", gdu.wallMs, gdu.cpuMs);
    else
        std::printf("gdu      not installed\n");
    std::printf("meter / du -skx: wall %.2f, cpu %.2f (goal at most 0.80)\n", meter.wallMs / du.wallMs,
                meter.cpuMs / du.cpuMs);
    if (haveGdu)
        std::printf("meter / gdu:     wall %.2f, cpu %.2f\n", meter.wallMs / gdu.wallMs, meter.cpuMs / gdu.cpuMs);
    std::printf("meter + folders' own blocks = %lld KiB, du -skx = %lld KiB: %s\n",
                static_cast<long long>(meterKiB), static_cast<long long>(duKiB),
                meterKiB == duKiB ? "equal" : "DIFFERENT");
    std::printf("longest event-loop gap during the scan: %.1f ms (goal under 50)\n", longestGapMs(home));
    return 0;
}
