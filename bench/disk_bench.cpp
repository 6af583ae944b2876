// What measuring folders costs, next to the same du runs started one by one from a shell in the
// same run, and whether the event loop keeps serving while du walks a large tree.
//
//   build/bin/disk_bench [FOLDER...]
//
// Without folders it measures the known folders of this machine's home. The event-loop part
// builds a tree of 100,000 files in a temporary folder, runs one du over it through the runner
// and reports the longest gap between two ticks of a 5 ms timer.
#include "app/history/foldermonitor.h"
#include "app/reading/tools.h"
#include "bench/finish.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace zoradoza;

namespace {

using bench::finish;

qint64 measureAll(const QList<Folder> &folders)
{
    QObject owner;
    auto run = [&]() -> QCoro::Task<bool> {
        co_await measureFolders(Runner(), folders, &owner, FolderRunHooks{});
        co_return true;
    };
    QElapsedTimer clock;
    clock.start();
    finish(run());
    return clock.nsecsElapsed();
}

qint64 shellLoop(const QList<Folder> &folders)
{
    QStringList args{QStringLiteral("-c"), QStringLiteral("for f; do /usr/bin/du -skx \"$f\"; done > /dev/null"),
                     QStringLiteral("sh")};
    for (const Folder &folder : folders)
        args.append(folder.path);
    QElapsedTimer clock;
    clock.start();
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), args);
    shell.waitForFinished(-1);
    return clock.nsecsElapsed();
}

void makeTree(const QString &root, int files)
{
    for (int i = 0; i < files; ++i) {
        const QString dir = root + QStringLiteral("/d%1").arg(i / 1000);
        if (i % 1000 == 0)
            QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/f%1").arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<Folder> folders;
    for (const QString &path : app.arguments().mid(1))
        folders.append({path.section(u'/', -1), path});
    if (folders.isEmpty())
        folders = knownFolders(readPlaces(hostPlatform()));
    std::printf("folders: %lld\n", static_cast<long long>(folders.size()));

    // One warm-up pass fills the file system cache; then the two alternate which goes first, so
    // the cache favours neither.
    shellLoop(folders);
    qint64 ours = 0;
    qint64 shell = 0;
    for (int round = 0; round < 3; ++round) {
        if (round % 2 == 0) {
            shell += shellLoop(folders);
            ours += measureAll(folders);
        } else {
            ours += measureAll(folders);
            shell += shellLoop(folders);
        }
    }
    std::printf("measureFolders %.1f ms, shell du loop %.1f ms, ratio %.2f\n", double(ours) / 3e6, double(shell) / 3e6,
                double(ours) / double(shell));

    QTemporaryDir tree;
    makeTree(tree.path(), 100000);
    QTimer tick;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QObject::connect(&tick, &QTimer::timeout, &app, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    sinceTick.start();
    tick.start(5);
    QElapsedTimer clock;
    clock.start();
    const qint64 bytes = finish(diskUsage(Runner(), {tree.path()})).bytes;
    std::printf("du over 100000 files: %.1f ms, %lld bytes, longest event-loop gap %.1f ms (timer 5 ms)\n",
                double(clock.nsecsElapsed()) / 1e6, static_cast<long long>(bytes), double(longest) / 1e6);
    return 0;
}
