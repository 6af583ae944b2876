#pragma once

#include "app/reading/reading.h"

#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace zoradoza {

// The pieces of the Linux reading. The parsers take the raw bytes of one /proc file and never
// allocate per line; a text they cannot read gives none (or no rows).
namespace procfs {

// The fields of /proc/<pid>/stat the reading needs. `comm` points into the parsed text.
struct ProcStat
{
    std::string_view comm;
    char state = 0;
    qint64 ppid = 0;
    quint64 flags = 0;
    qint64 cpuTicks = 0; // utime + stime
    qint64 startTime = 0; // clock ticks after boot
    qint64 majorFaults = 0; // majflt: page faults that had to wait for the disk
};
std::optional<ProcStat> parseProcStat(std::string_view text);

// PF_KTHREAD in the flags field of /proc/<pid>/stat.
inline constexpr quint64 kernelThreadFlag = 0x00200000;

// Kernel threads carry PF_KTHREAD; older kernels are told by an empty command line under
// kthreadd (pid 2).
bool isKernelThread(std::string_view cmdline, qint64 pid, const ProcStat &stat);

// The command line as ps prints it: the NUL-separated arguments joined by spaces; kernel
// threads and processes with no arguments as "[comm]", zombies with " <defunct>" behind.
QString commandLine(std::string_view cmdline, qint64 pid, const ProcStat &stat);

// RssAnon + VmSwap of /proc/<pid>/status in bytes; none when the kernel reports no RssAnon.
std::optional<qint64> parseStatusMem(std::string_view text);
// Resident minus shared pages of /proc/<pid>/statm, in bytes.
std::optional<qint64> parseStatmMem(std::string_view text, qint64 pageSize);

struct ListeningSocket
{
    int port = 0;
    quint64 inode = 0;

    friend bool operator==(const ListeningSocket &, const ListeningSocket &) = default;
};
// The listening sockets (state 0A) of /proc/net/tcp or /proc/net/tcp6, in file order.
QList<ListeningSocket> parseListeningSockets(std::string_view text);

// The inode of an fd link target "socket:[inode]", or none for any other file.
std::optional<quint64> socketInode(std::string_view linkTarget);

struct MemInfo
{
    qint64 memTotal = 0;
    qint64 swapTotal = 0;
    qint64 swapFree = 0;
};
// /proc/meminfo in bytes; none when MemTotal, SwapTotal or SwapFree is missing.
std::optional<MemInfo> parseMemInfo(std::string_view text);

// The clock ticks processor `cpu` spent at work and in all since boot.
struct CpuTicks
{
    int cpu = 0;
    qint64 busy = 0;
    qint64 total = 0;

    friend bool operator==(const CpuTicks &, const CpuTicks &) = default;
};

struct KernelStat
{
    qint64 cpus = 0; // "cpuN" lines
    qint64 bootTime = 0; // btime, seconds since the epoch
    // Each "cpuN" line in file order: idle and iowait are the time not at work, the rest (user,
    // nice, system, irq, softirq, steal) at work; guest time is already inside user.
    QList<CpuTicks> ticks{};
};
// /proc/stat; none when it has no btime line.
std::optional<KernelStat> parseKernelStat(std::string_view text);

// One file of /proc/pressure ("some avg10=1.50 avg60=... total=...", then a "full" line that
// older kernels leave out of the cpu file): the avg10 figures as shares. None when there is no
// readable "some" line.
std::optional<Stall> parsePressure(std::string_view text);

// The counters of /proc/vmstat the paging rates come from, since boot.
struct PagingCounters
{
    qint64 swapIn = 0; // pswpin, pages
    qint64 swapOut = 0; // pswpout, pages
    qint64 majorFaults = 0; // pgmajfault

    friend bool operator==(const PagingCounters &, const PagingCounters &) = default;
};
// None when one of the three is missing.
std::optional<PagingCounters> parseVmstat(std::string_view text);

// read_bytes and write_bytes of /proc/<pid>/io: what the process made the disk read and write.
struct DiskBytes
{
    qint64 read = 0;
    qint64 write = 0;

    friend bool operator==(const DiskBytes &, const DiskBytes &) = default;
};
std::optional<DiskBytes> parseProcIo(std::string_view text);

// A whole number alone in a file, such as a sysfs attribute ("45000\n").
std::optional<qint64> parseInteger(std::string_view text);

// The first number of /proc/uptime or /proc/loadavg.
std::optional<double> parseFirstNumber(std::string_view text);

// The time between two readings, in seconds since boot (the first number of /proc/uptime).
struct Span
{
    double previous = -1; // below 0: there was no previous reading
    double now = 0;
    qint64 ticksPerSecond = 100;
};
// A process's share of the processor over `span`, in percent of one core (more than 100 on
// several cores). `ticks` is its utime + stime now; `before` the same at the previous reading,
// when that reading saw this very process (same pid and start time); `startTime` when it
// started, in ticks after boot. 0 without a previous reading or time between the two.
double processorShare(const Span &span, qint64 ticks, std::optional<qint64> before, qint64 startTime);

} // namespace procfs

} // namespace zoradoza
