#include "app/reading/linux/procreader.h"

#include "app/reading/linux/dirhandle.h"
#include "app/reading/linux/fileread.h"

#include "app/platform/error.h"
#include "app/reading/linux/sockdiag.h"
#include "app/reading/tools.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace zoradoza {


namespace {

// The pid a /proc entry names, or none for any other entry.
std::optional<qint64> pidOf(const char *name)
{
    if (*name < '1' || *name > '9')
        return std::nullopt;
    const std::string_view text(name);
    qint64 value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || stop != text.data() + text.size())
        return std::nullopt;
    return value;
}

class FdCloser
{
public:
    explicit FdCloser(int fd)
        : m_fd(fd)
    {
    }
    ~FdCloser()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdCloser(const FdCloser &) = delete;
    FdCloser &operator=(const FdCloser &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

namespace {

// The span the paging rates are averaged over, as the kernel's pressure figures are.
constexpr double pagingWindow = 10.0;

QString sysRootFor(const QString &procRoot, QString sysRoot)
{
    if (sysRoot.isEmpty() && procRoot == u"/proc")
        return QStringLiteral("/sys");
    return sysRoot;
}

} // namespace

ProcReader::ProcReader(QString procRoot, QString home, QString sysRoot)
    : m_root(std::move(procRoot))
    , m_rootBytes(QFile::encodeName(m_root).toStdString())
    , m_home(std::move(home))
    , m_sysRoot(sysRootFor(m_root, std::move(sysRoot)))
    , m_ticks(::sysconf(_SC_CLK_TCK))
    , m_pageSize(::sysconf(_SC_PAGESIZE))
    , m_socketOwners(m_rootBytes)
    , m_heat(m_sysRoot)
{
}

std::string ProcReader::path(std::string_view file) const
{
    std::string full = m_rootBytes;
    full += '/';
    full += file;
    return full;
}

std::string_view ProcReader::readOrThrow(std::string_view file)
{
    const std::string full = path(file);
    const auto text = readFile(full.c_str(), m_text);
    if (!text)
        throw Error(QFile::decodeName(full.c_str()) + QStringLiteral(": file mancante o non leggibile"));
    return *text;
}

Records ProcReader::read()
{
    const auto uptime = procfs::parseFirstNumber(readOrThrow("uptime"));
    if (!uptime)
        throw Error(m_root + QStringLiteral("/uptime: atteso il tempo dall'avvio"));
    const auto memInfo = procfs::parseMemInfo(readOrThrow("meminfo"));
    if (!memInfo)
        throw Error(m_root + QStringLiteral("/meminfo: attesi MemTotal, SwapTotal e SwapFree"));
    const auto kernel = procfs::parseKernelStat(readOrThrow("stat"));
    if (!kernel)
        throw Error(m_root + QStringLiteral("/stat: atteso btime"));
    const auto load = procfs::parseFirstNumber(readOrThrow("loadavg"));
    if (!load)
        throw Error(m_root + QStringLiteral("/loadavg: atteso il carico medio"));
    const DiskSpace disk = fileSystemSpace(m_home);
    // The sockets are listed before the processes, so whoever holds a listed socket already
    // existed when the process list was taken.
    const QList<procfs::ListeningSocket> sockets = readListeningSockets();
    Records records;
    records.procs = readProcs(*uptime, kernel->bootTime * 1000);
    m_listed.clear();
    for (const Proc &proc : std::as_const(records.procs)) {
        // Every process of the reading is known by now.
        const auto known = m_processes.constFind(proc.pid);
        m_listed.push_back({.pid = proc.pid, .startTime = known->startTime, .kernelThread = known->kernelThread});
    }
    records.ports = m_socketOwners.ports(sockets, m_listed);
    records.stats = Stats{
        .memTotal = memInfo->memTotal,
        .swapUsed = std::max<qint64>(0, memInfo->swapTotal - memInfo->swapFree),
        .swapTotal = memInfo->swapTotal,
        .diskFree = disk.free,
        .diskTotal = disk.total,
        .cpus = kernel->cpus,
        .load = *load,
        .pressure = readPressure(*uptime),
        .heat = readHeat(kernel->ticks),
    };
    records.stats.pressure.waitingForDisk
        = std::count_if(records.procs.cbegin(), records.procs.cend(), [](const Proc &proc) { return proc.waitingForDisk; });
    m_previousUptime = *uptime;
    return records;
}

Pressure ProcReader::readPressure(double uptime)
{
    Pressure pressure;
    // Kernels before 4.20, or built without it, have no pressure figures: the verdict then
    // judges by the load and the swap.
    const auto stall = [this](const char *file) -> std::optional<Stall> {
        const auto text = readFile(path(file).c_str(), m_text);
        return text ? procfs::parsePressure(*text) : std::nullopt;
    };
    pressure.cpu = stall("pressure/cpu");
    pressure.io = stall("pressure/io");
    pressure.memory = stall("pressure/memory");

    const auto vmstat = readFile(path("vmstat").c_str(), m_text);
    const auto counters = vmstat ? procfs::parseVmstat(*vmstat) : std::nullopt;
    if (!counters)
        return pressure;
    // A clock that went back (a restored machine) starts the window afresh.
    if (!m_paging.empty() && m_paging.back().first >= uptime)
        m_paging.clear();
    m_paging.emplace_back(uptime, *counters);
    // The oldest sample kept is the newest that is at least the window old.
    while (m_paging.size() > 2 && uptime - m_paging[1].first >= pagingWindow)
        m_paging.pop_front();
    if (m_paging.size() < 2)
        return pressure;
    const auto &[then, before] = m_paging.front();
    const double seconds = uptime - then;
    const double page = double(m_pageSize);
    const auto perSecond = [seconds](qint64 now, qint64 earlier) { return double(std::max<qint64>(0, now - earlier)) / seconds; };
    pressure.swapIn = perSecond(counters->swapIn, before.swapIn) * page;
    pressure.swapOut = perSecond(counters->swapOut, before.swapOut) * page;
    pressure.majorFaults = perSecond(counters->majorFaults, before.majorFaults);
    return pressure;
}

Heat ProcReader::readHeat(const QList<procfs::CpuTicks> &ticks)
{
    QList<std::pair<int, double>> busy;
    for (const procfs::CpuTicks &now : ticks) {
        const auto before = std::find_if(m_cpuTicks.cbegin(), m_cpuTicks.cend(),
                                         [&now](const procfs::CpuTicks &t) { return t.cpu == now.cpu; });
        if (before == m_cpuTicks.cend() || now.total <= before->total)
            continue;
        busy.append({now.cpu, double(std::max<qint64>(0, now.busy - before->busy)) / double(now.total - before->total)});
    }
    m_cpuTicks = ticks;
    return m_heat.read(busy);
}

QList<procfs::ListeningSocket> ProcReader::readListeningSockets()
{
    // The kernel's own answer describes the live /proc only; any other root is read as files.
    if (m_root == u"/proc") {
        if (auto sockets = procfs::listeningSocketsFromKernel())
            return *std::move(sockets);
    }
    QList<procfs::ListeningSocket> sockets;
    // tcp6 is absent on kernels without IPv6; either file may be missing.
    for (const std::string_view file : {std::string_view("net/tcp"), std::string_view("net/tcp6")}) {
        if (const auto text = readFile(path(file).c_str(), m_text))
            sockets += procfs::parseListeningSockets(*text);
    }
    return sockets;
}

QList<Proc> ProcReader::readProcs(double uptime, qint64 bootMs)
{
    DirHandle dir(::opendir(m_rootBytes.c_str()));
    if (!dir)
        throw Error(m_root + QStringLiteral(": cartella non leggibile"));
    ++m_readings;
    const int procFd = ::dirfd(dir.get());
    QList<Proc> procs;
    procs.reserve(m_processes.size() + 64);
    while (const dirent *entry = ::readdir(dir.get())) {
        const auto pid = pidOf(entry->d_name);
        Proc proc;
        // A process that is gone by now is simply not part of this reading.
        if (pid && readProcess(procFd, entry->d_name, *pid, uptime, bootMs, proc))
            procs.append(std::move(proc));
    }
    // Forget the processes that ended.
    for (auto it = m_processes.begin(); it != m_processes.end();)
        it = it->seen == m_readings ? std::next(it) : m_processes.erase(it);
    std::sort(procs.begin(), procs.end(), [](const Proc &a, const Proc &b) { return a.pid < b.pid; });
    return procs;
}

bool ProcReader::readProcess(int procFd, const char *name, qint64 pid, double uptime, qint64 bootMs, Proc &proc)
{
    const bool turn = (quint64(pid) + m_readings) % rereadEvery == 0;
    // Most processes of a crowded machine sleep: of those only stat is read, by its path under
    // /proc, which spares opening and closing their directory.
    if (const auto known = m_processes.find(pid); known != m_processes.end() && !turn) {
        if (known->still >= dormantAfter && (quint64(pid) + m_readings) % 2 != 0) {
            known->seen = m_readings;
            proc = remembered(pid, *known, uptime, bootMs);
            return true;
        }
        char file[32];
        std::snprintf(file, sizeof file, "%s/stat", name);
        const auto text = readFileAt(procFd, file, m_stat);
        const auto stat = text ? procfs::parseProcStat(*text) : std::nullopt;
        if (!stat)
            return false;
        if (stat->startTime == known->startTime && stat->cpuTicks == known->cpuTicks && stat->comm == known->comm
            && (stat->state == 'Z') == known->zombie) {
            const bool still = stat->majorFaults == known->majorFaults && stat->ppid == known->ppid && stat->state == known->state;
            known->still = still ? known->still + 1 : 0;
            known->seen = m_readings;
            proc = procOf(pid, *stat, *known, known->cpuTicks, known->majorFaults, uptime, bootMs);
            note(*known, *stat, uptime);
            return true;
        }
    }
    return readWholeProcess(procFd, name, pid, turn, uptime, bootMs, proc);
}

void ProcReader::note(Known &known, const procfs::ProcStat &stat, double uptime)
{
    known.cpuTicks = stat.cpuTicks;
    known.majorFaults = stat.majorFaults;
    known.ppid = stat.ppid;
    known.state = stat.state;
    known.readAt = uptime;
}

Proc ProcReader::remembered(qint64 pid, const Known &known, double uptime, qint64 bootMs) const
{
    return Proc{
        .pid = pid,
        .ppid = known.ppid,
        .cpu = 0,
        .elapsed = std::max<qint64>(0, qint64(std::floor(uptime - double(known.startTime) / double(m_ticks)))),
        .args = known.args,
        .mem = known.mem,
        .started = bootMs + known.startTime * 1000 / m_ticks,
        .waitingForDisk = known.state == 'D',
    };
}

bool ProcReader::readWholeProcess(int procFd, const char *name, qint64 pid, bool turn, double uptime, qint64 bootMs,
                                  Proc &proc)
{
    // Every file is read relative to the directory, stat again included: all the figures then
    // come from one process, even when its pid names another one by now.
    const FdCloser dir(::openat(procFd, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return false;
    const auto statText = readFileAt(dir.get(), "stat", m_stat);
    const auto stat = statText ? procfs::parseProcStat(*statText) : std::nullopt;
    if (!stat)
        return false;
    auto known = m_processes.find(pid);
    const bool fresh = known == m_processes.end() || known->startTime != stat->startTime;
    std::optional<qint64> ticksBefore;
    std::optional<qint64> faultsBefore;
    if (fresh) {
        known = m_processes.insert(pid, Known{.startTime = stat->startTime, .cpuTicks = stat->cpuTicks});
    } else {
        ticksBefore = known->cpuTicks;
        faultsBefore = known->majorFaults;
    }
    const bool zombie = stat->state == 'Z';
    const bool renamed = known->comm != stat->comm || known->zombie != zombie;

    if (fresh || renamed || turn) {
        // A kernel thread has no command line worth reading.
        const bool kernelFlag = (stat->flags & procfs::kernelThreadFlag) != 0;
        std::string_view cmdline;
        if (!kernelFlag) {
            if (const auto text = readFileAt(dir.get(), "cmdline", m_text))
                cmdline = *text;
        }
        known->kernelThread = kernelFlag || procfs::isKernelThread(cmdline, pid, *stat);
        // The readings share one copy of a command line that stayed the same.
        if (QString args = procfs::commandLine(cmdline, pid, *stat); args != known->args)
            known->args = std::move(args);
        known->comm = stat->comm;
        known->zombie = zombie;
    }
    // The memory a process owns itself: its anonymous resident pages plus what of them went to
    // swap. Shared libraries and file cache, which the kernel can drop or shares with others,
    // stay out; this is the nearest Linux figure to a macOS footprint.
    const bool ran = fresh || stat->cpuTicks != known->cpuTicks;
    if (!known->kernelThread && (ran || turn)) {
        known->mem = 0;
        if (const auto status = readFileAt(dir.get(), "status", m_memText)) {
            auto mem = procfs::parseStatusMem(*status);
            // Kernels before 4.5 have no RssAnon: resident minus shared pages is the same.
            if (!mem) {
                if (const auto statm = readFileAt(dir.get(), "statm", m_memText))
                    mem = procfs::parseStatmMem(*statm, m_pageSize);
            }
            known->mem = mem.value_or(0);
        }
    }
    if (ran)
        known->still = 0;
    known->seen = m_readings;
    proc = procOf(pid, *stat, *known, ticksBefore, faultsBefore, uptime, bootMs);
    note(*known, *stat, uptime);
    if (!known->kernelThread && !known->zombie && !known->diskClosed && ran)
        readDisk(dir.get(), *known, uptime, proc);
    return true;
}

void ProcReader::readDisk(int dirFd, Known &known, double uptime, Proc &proc)
{
    const auto text = readFileAt(dirFd, "io", m_memText);
    const auto bytes = text ? procfs::parseProcIo(*text) : std::nullopt;
    if (!bytes) {
        // Its directory is open, so the process is there: the file is not ours to read (it
        // belongs to another user), and will not be the next time it runs either.
        known.diskClosed = true;
        return;
    }
    const double seconds = uptime - known.diskAt;
    if (known.disk && seconds > 0) {
        proc.diskRead = double(std::max<qint64>(0, bytes->read - known.disk->read)) / seconds;
        proc.diskWrite = double(std::max<qint64>(0, bytes->write - known.disk->write)) / seconds;
    }
    known.disk = bytes;
    known.diskAt = uptime;
}

Proc ProcReader::procOf(qint64 pid, const procfs::ProcStat &stat, const Known &known, std::optional<qint64> ticksBefore,
                        std::optional<qint64> faultsBefore, double uptime, qint64 bootMs) const
{
    // A process seen before is measured from when its stat was last read, which for a sleeping
    // one may be two readings back; a new one from the previous reading.
    const double previous = ticksBefore ? known.readAt : m_previousUptime;
    const procfs::Span span{.previous = previous, .now = uptime, .ticksPerSecond = m_ticks};
    const double interval = uptime - previous;
    const double faults = faultsBefore && previous >= 0 && interval > 0
                              ? double(std::max<qint64>(0, stat.majorFaults - *faultsBefore)) / interval
                              : 0;
    return Proc{
        .pid = pid,
        .ppid = stat.ppid,
        .cpu = procfs::processorShare(span, stat.cpuTicks, ticksBefore, stat.startTime),
        .elapsed = std::max<qint64>(0, qint64(std::floor(uptime - double(stat.startTime) / double(m_ticks)))),
        .args = known.args,
        .mem = known.mem,
        .started = bootMs + stat.startTime * 1000 / m_ticks,
        .waitingForDisk = stat.state == 'D',
        .majorFaults = faults,
    };
}

qint64 ProcReader::started(qint64 pid) const
{
    if (pid <= 0)
        return -1;
    // btime is the wall clock minus the uptime: it moves only when the clock is stepped. It is
    // read afresh, like every reading does, so that any reader gives a process the same figure.
    std::string buffer;
    const auto text = readFile(path(std::to_string(pid) + "/stat").c_str(), buffer);
    const auto stat = text ? procfs::parseProcStat(*text) : std::nullopt;
    if (!stat)
        return -1;
    const qint64 startTime = stat->startTime;
    const auto kernelText = readFile(path("stat").c_str(), buffer);
    const auto kernel = kernelText ? procfs::parseKernelStat(*kernelText) : std::nullopt;
    return kernel ? kernel->bootTime * 1000 + startTime * 1000 / m_ticks : -1;
}

} // namespace zoradoza
