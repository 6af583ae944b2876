#include "app/reading/tools.h"

#include "app/platform/error.h"
#include "app/platform/toolpaths.h"

#include <QDateTime>
#include <QFile>

#include <limits>
#include <memory>

#include <sys/statvfs.h>

namespace zoradoza {

QCoro::Task<QList<Proc>> listProcesses(Runner runner, CommandLineCache *memory)
{
    const QStringList args{QStringLiteral("-axo"), QStringLiteral("pid=,ppid=,%cpu=,etime=,args=")};
    const ToolResult ps = co_await runner.run(tool::ps, args);
    // ps measured the elapsed times while it ran; the moment it finished is the nearest to
    // that which is known.
    const qint64 finished = QDateTime::currentMSecsSinceEpoch();
    CommandLineCache own;
    QList<Proc> procs = parsePs(ps.out, memory ? *memory : own);
    for (Proc &proc : procs)
        proc.started = finished - proc.elapsed * 1000;
    co_return procs;
}

QCoro::Task<DiskSpace> dataVolumeSpace(Runner runner)
{
    const QStringList args{QStringLiteral("-k"), QStringLiteral("/System/Volumes/Data")};
    const ToolResult df = co_await runner.run(tool::df, args);
    co_return parseDf(df.out);
}

QCoro::Task<MemMap> memorySample(Runner runner)
{
    const QStringList args{QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-stats"), QStringLiteral("pid,mem")};
    const ToolResult top = co_await runner.run(tool::top, args);
    co_return parseTopMem(top.out);
}

ToolStream *memorySamples(const Runner &runner, int samples, int seconds, QObject *parent,
                          std::function<void(MemMap)> sampled)
{
    ToolStream *stream = runner.stream(tool::top,
                                       {QStringLiteral("-l"), QString::number(samples), QStringLiteral("-s"),
                                        QString::number(seconds), QStringLiteral("-stats"), QStringLiteral("pid,mem")},
                                       parent);
    auto collected = std::make_shared<QString>();
    QObject::connect(stream, &ToolStream::line, stream, [collected, sampled = std::move(sampled)](const QString &line) {
        // Every sample starts with this line: the one collected before it is complete.
        if (line.startsWith(u"Processes:") && !collected->isEmpty()) {
            sampled(parseTopMem(*collected));
            collected->clear();
        }
        *collected += line + u'\n';
    });
    return stream;
}

DiskSpace fileSystemSpace(const QString &path)
{
    struct statvfs disk {};
    // A file system that reports no blocks (a pseudo file system) has no space to tell.
    if (path.isEmpty() || ::statvfs(QFile::encodeName(path).constData(), &disk) != 0 || disk.f_blocks == 0)
        throw Error(path + QStringLiteral(": spazio su disco non leggibile"));
    return {.free = qint64(disk.f_bavail) * qint64(disk.f_frsize), .total = qint64(disk.f_blocks) * qint64(disk.f_frsize)};
}

qint64 parseDu(QStringView output)
{
    qint64 blocks = 0;
    for (QStringView line : output.split(u'\n')) {
        line = line.trimmed();
        qsizetype end = 0;
        while (end < line.size() && !line[end].isSpace())
            ++end;
        bool ok = false;
        const qint64 count = line.left(end).toLongLong(&ok);
        // Counts beyond what fits in bytes cannot come from du; they are read as nothing.
        if (ok && count > 0 && count <= (std::numeric_limits<qint64>::max() >> 10) - blocks)
            blocks += count;
    }
    return blocks * 1024;
}

QCoro::Task<DiskUsage> diskUsage(Runner runner, QStringList paths)
{
    const QStringList args = QStringList{QStringLiteral("-skx")} + paths;
    const ToolResult du = co_await runner.run(tool::du, args);
    co_return DiskUsage{.bytes = parseDu(du.out), .complete = du.exitCode == 0};
}

} // namespace zoradoza
