#pragma once

#include "app/reading/assembly.h"
#include "app/reading/linux/heat.h"
#include "app/reading/linux/procfs.h"
#include "app/reading/linux/socketowners.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoradoza {

// Reads the machine from /proc (and statvfs for the disk) with no child process. Keeps the
// previous sample so each reading's processor share covers the time since the last one. On the
// live /proc the listening sockets come from sock_diag, /proc/net/tcp{,6} being the fallback;
// any other root (a test tree) is read from its files alone.
//
// A reading of a crowded machine is mostly one small file per process, so the reader remembers
// what changes rarely. Each process (a pid and its start time) has its command line read when it
// is first seen, when its name in stat changes (an exec) and on every twentieth reading; its
// memory files are read when its processor time moved since the last reading and on every
// twentieth reading, the processes taking their turn by pid (on a crowded machine the turns are
// a third of all files read, so they come once in forty seconds). A process that sleeps cannot change
// its own memory, and what of it goes to swap is counted either way. So of a sleeping process
// only stat is read; whenever more is, its directory is opened once and every file (stat again
// included) read relative to it, so all of them come from the same process even when its pid is
// reused meanwhile. What a process made the disk read and write (its io file) is read when it ran
// since the last reading, not in turn: a process that does not run issues no reads or writes.
// A process whose stat stayed the same for `dormantAfter` readings in a row (asleep for ten
// seconds) has its stat read on every other reading only, in turns by pid, which halves the files
// read on a machine of many sleeping processes: one that wakes shows its work one reading later,
// its share then taken over the time since its stat was last read.
//
// Beside the processes, every reading reads how long work waited (/proc/pressure), the paging
// counters (/proc/vmstat) and the processor's heat (sysfs).
class ProcReader final
{
public:
    // `home`: the folder whose file system gives the disk figures of `read`; the host hands in
    // the user's home. A reader that only looks up start times needs none. `sysRoot`: where
    // sysfs lies; none gives "/sys" to the live /proc and no sysfs at all to any other root.
    explicit ProcReader(QString procRoot = QStringLiteral("/proc"), QString home = {}, QString sysRoot = {});

    // The records of one reading. The processor share of a process first seen in this reading
    // is its share since the previous reading's time, or 0 when there was no previous reading.
    // Throws Error
    // naming the file when the root lacks /proc/meminfo, /proc/stat, /proc/uptime or
    // /proc/loadavg, or the home folder's file system cannot be queried.
    Records read();

    // Start time of `pid` in the unit of Proc::started, or -1 when there is no such process:
    // a process is the same one while its pid and start time both match.
    qint64 started(qint64 pid) const;

    // Tests point these at fixtures.
    void setClockTicks(qint64 ticksPerSecond) { m_ticks = ticksPerSecond; }
    void setPageSize(qint64 bytes) { m_pageSize = bytes; }

    // How many times the fds of every process have been scanned for socket owners.
    int fdScans() const { return m_socketOwners.fullScans(); }
    // Where this reader reads sysfs; empty when it reads none.
    const QString &sysRoot() const { return m_sysRoot; }

    // One reading in how many rereads every process's command line and memory files.
    static constexpr int rereadEvery = 20;
    // Readings in a row with its stat unchanged after which a process counts as asleep.
    static constexpr int dormantAfter = 5;

private:
    // What is known of one process from the readings so far.
    struct Known
    {
        qint64 startTime = 0;
        qint64 cpuTicks = 0;
        std::string comm;
        bool zombie = false;
        bool kernelThread = false;
        QString args;
        qint64 mem = 0;
        qint64 ppid = 0;
        char state = 0;
        qint64 majorFaults = 0;
        // The uptime its stat was last read at; how many readings in a row found it unchanged.
        double readAt = -1;
        int still = 0;
        // Its io file when last read and the uptime then; none before the first read.
        std::optional<procfs::DiskBytes> disk;
        double diskAt = 0;
        // Its io file is closed to us (another user's process).
        bool diskClosed = false;
        quint64 seen = 0; // the number of the last reading that listed it
    };
    using Processes = QHash<qint64, Known>;

    std::string path(std::string_view file) const;
    std::string_view readOrThrow(std::string_view file);
    QList<procfs::ListeningSocket> readListeningSockets();
    QList<Proc> readProcs(double uptime, qint64 bootMs);
    // Reads process `name` (its pid `pid`) into `proc` and what is known of it; false when it is
    // gone or unreadable. The whole process is read when it is new, changed or has its turn.
    bool readProcess(int procFd, const char *name, qint64 pid, double uptime, qint64 bootMs, Proc &proc);
    bool readWholeProcess(int procFd, const char *name, qint64 pid, bool turn, double uptime, qint64 bootMs, Proc &proc);
    Proc procOf(qint64 pid, const procfs::ProcStat &stat, const Known &known, std::optional<qint64> ticksBefore,
                std::optional<qint64> faultsBefore, double uptime, qint64 bootMs) const;
    // A sleeping process as its stat was last read, not read again this time.
    Proc remembered(qint64 pid, const Known &known, double uptime, qint64 bootMs) const;
    // Keeps what a reading of its stat said of a known process.
    static void note(Known &known, const procfs::ProcStat &stat, double uptime);
    // The disk traffic of a process whose directory is `dirFd`, per second since its io file
    // was last read, into `proc`.
    void readDisk(int dirFd, Known &known, double uptime, Proc &proc);
    Pressure readPressure(double uptime);
    Heat readHeat(const QList<procfs::CpuTicks> &ticks);

    QString m_root;
    std::string m_rootBytes;
    QString m_home;
    QString m_sysRoot;
    qint64 m_ticks;
    qint64 m_pageSize;
    Processes m_processes;
    quint64 m_readings = 0;
    double m_previousUptime = -1;
    SocketOwners m_socketOwners;
    // The processes of the latest reading, sorted by pid, as the socket owners tell them apart.
    std::vector<ListedProcess> m_listed;
    // The paging counters of the readings of about the last ten seconds, oldest first, with the
    // uptime of each.
    std::deque<std::pair<double, procfs::PagingCounters>> m_paging;
    // Each processor's ticks at the previous reading.
    QList<procfs::CpuTicks> m_cpuTicks;
    HeatReader m_heat;
    // Reused for every file read, so a reading allocates no buffer per file.
    std::string m_stat;
    std::string m_text;
    std::string m_memText;
};

} // namespace zoradoza
