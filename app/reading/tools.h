#pragma once

#include "app/platform/runner.h"
#include "app/reading/commandlinecache.h"
#include "app/reading/parsers/parsers.h"
#include "app/reading/reading.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace zoradoza {

// The system tools and calls that several modules ask the same question of, each run and read
// in one place so that every caller gets the same arguments, checks and errors.

// `/bin/ps -axo pid=,ppid=,%cpu=,etime=,args=`, parsed. Each process's start is its elapsed
// time counted back from the moment ps finished. `memory`, when given, lets readings share the
// copy of a command line that is the same as in the last reading; it must outlive the task.
// Throws Error when ps cannot be started or its text cannot be read.
QCoro::Task<QList<Proc>> listProcesses(Runner runner, CommandLineCache *memory = nullptr);

// `/bin/df -k /System/Volumes/Data`: the space of a Mac's data volume. Throws Error when df
// cannot be started or its text cannot be read.
QCoro::Task<DiskSpace> dataVolumeSpace(Runner runner);

// The space of the file system holding `path` (statvfs). Throws Error naming `path` when it
// is empty or the file system tells no size.
DiskSpace fileSystemSpace(const QString &path);

// What `du -sk` printed: the sum of the 1024-byte block counts that start its lines, in bytes.
// Lines that do not start with a count (du's complaints about unreadable folders) add nothing,
// nor does a count that would not fit in bytes.
qint64 parseDu(QStringView output);

struct DiskUsage
{
    qint64 bytes = 0;
    // false when du could not read everything below the paths: the bytes are then a floor.
    bool complete = true;
};

// `/usr/bin/top -l 1 -stats pid,mem`: the memory of every process, one sample. Throws Error
// when top cannot be started.
QCoro::Task<MemMap> memorySample(Runner runner);
// `/usr/bin/top -l SAMPLES -s SECONDS -stats pid,mem`, kept streaming: `sampled` gets the
// figures of each sample as soon as the next one begins, so the last one, which nothing
// follows, is never handed over. The stream belongs to `parent`.
ToolStream *memorySamples(const Runner &runner, int samples, int seconds, QObject *parent,
                          std::function<void(MemMap)> sampled);

// `/usr/bin/du -skx paths...`: what the paths occupy, on their own file systems only. Throws
// Error when du cannot be started.
QCoro::Task<DiskUsage> diskUsage(Runner runner, QStringList paths);

} // namespace zoradoza
