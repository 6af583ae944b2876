#pragma once

#include "app/reading/assembly.h"
#include "app/reading/reading.h"

#include <QHash>
#include <QList>
#include <QStringView>

namespace zoradoza {

// pid -> memory in bytes.
using MemMap = QHash<qint64, qint64>;

// The parsers of the macOS tools' text, one file per tool. Each throws Error naming the tool
// and what it expected when the text cannot be read.

// `ps -axo pid=,ppid=,%cpu=,etime=,args=`. `memory` lets readings share the copy of a command
// line that is the same as in the last reading.
QList<Proc> parsePs(QStringView text, CommandLineCache &memory);
QList<Proc> parsePs(QStringView text);
// An elapsed time as ps prints it, [[dd-]hh:]mm:ss, in seconds.
qint64 parseEtime(QStringView text);

// The memory, processors, load and swap figures of `sysctl -n hw.memsize hw.ncpu vm.loadavg
// vm.swapusage`; the disk figures are left at 0.
Stats parseSysctl(QStringView text);
// The one-minute average of a vm.loadavg value, "{ 1.93 2.10 2.27 }".
double parseLoadAverage(QStringView value);
struct SwapUsage
{
    qint64 total = 0;
    qint64 used = 0;
};
// The total and used figures of a vm.swapusage value, "total = 2048.00M  used = 1234.25M ...".
SwapUsage parseSwapUsage(QStringView value);

// The last line of `df -k`: total and available 1024-byte blocks, in bytes.
DiskSpace parseDf(QStringView text);

// `lsof -nP -iTCP -sTCP:LISTEN -Fpn`.
PortMap parseLsof(QStringView text);

// The pid and memory columns of `top -stats pid,mem`; unreadable rows are skipped.
MemMap parseTopMem(QStringView text);
// number × the unit letter's factor (B, K, M, G, T), to the nearest byte.
qint64 needSize(QStringView number, QChar unit);

} // namespace zoradoza
