#pragma once

#include "app/reading/snapshot.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <string>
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

// The listening TCP sockets of this process's network namespace, IPv4 then IPv6, asked of
// the kernel over sock_diag; none when that interface is missing. Listing only listeners lets
// the kernel walk its small table of listeners, where reading /proc/net/tcp{,6} walks the
// whole table of connections (hundreds of thousands of buckets, empty or not), which would
// be most of a reading's cost.
std::optional<QList<ListeningSocket>> listeningSocketsFromKernel();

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

struct KernelStat
{
    qint64 cpus = 0; // "cpuN" lines
    qint64 bootTime = 0; // btime, seconds since the epoch
};
// /proc/stat; none when it has no btime line.
std::optional<KernelStat> parseKernelStat(std::string_view text);

// The first number of /proc/uptime or /proc/loadavg.
std::optional<double> parseFirstNumber(std::string_view text);

} // namespace procfs

// Reads the machine from /proc (and statvfs for the disk) with no child process. Keeps the
// previous sample so each reading's processor share covers the time since the last one. On the
// live /proc the listening sockets come from sock_diag, /proc/net/tcp{,6} being the fallback;
// any other root (a test tree) is read from its files alone.
class ProcReader final
{
public:
    explicit ProcReader(QString procRoot = QStringLiteral("/proc"), QString home = {});

    // One reading. The processor share of a process first seen in this reading is its share
    // since the previous reading's time, or 0 when there was no previous reading. Throws Error
    // naming the file when the root lacks /proc/meminfo, /proc/stat, /proc/uptime or
    // /proc/loadavg, or the home folder's file system cannot be queried.
    Reading read();

    // Start time of `pid` in the unit of Proc::started, or -1 when there is no such process:
    // a process is the same one while its pid and start time both match.
    qint64 started(qint64 pid) const;

    // Tests point these at fixtures.
    void setClockTicks(qint64 ticksPerSecond) { m_ticks = ticksPerSecond; }
    void setPageSize(qint64 bytes) { m_pageSize = bytes; }

    // How many times the fds of every process have been scanned for socket owners.
    int fdScans() const { return m_fdScans; }

private:
    struct Sample
    {
        qint64 startTime = 0;
        qint64 cpuTicks = 0;
        bool kernelThread = false;
    };
    struct Owner
    {
        qint64 pid = 0;
        qint64 startTime = 0;
    };
    using Samples = QHash<qint64, Sample>;

    std::string path(std::string_view file) const;
    const std::string &readOrThrow(std::string_view file);
    QList<procfs::ListeningSocket> readListeningSockets();
    QList<Proc> readProcs(double uptime, qint64 bootMs, Samples &samples);
    PortMap portsByPid(const QList<procfs::ListeningSocket> &sockets, const Samples &samples);
    // Records which of the `wanted` socket inodes each process holds, skipping processes
    // already looked at since the last full scan.
    void scanSockets(const Samples &samples, const QSet<quint64> &wanted);

    QString m_root;
    std::string m_rootBytes;
    QString m_home;
    qint64 m_ticks;
    qint64 m_pageSize;
    Samples m_previous;
    double m_previousUptime = -1;
    // Listening socket inode -> the processes holding it, as the fd scans found them; the
    // listening inodes no readable process held; the processes whose fds have been looked at.
    QHash<quint64, QList<Owner>> m_socketOwners;
    QSet<quint64> m_unowned;
    QHash<qint64, qint64> m_scanned;
    int m_fdScans = 0;
    // Reused for every file read, so a reading allocates no buffer per file.
    std::string m_stat;
    std::string m_text;
};

} // namespace zoradoza
