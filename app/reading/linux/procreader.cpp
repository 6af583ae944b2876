#include "app/reading/linux/procreader.h"

#include "app/reading/linux/dirhandle.h"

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

// Reads the whole file `name` relative to the directory `dirFd` into `buffer` and gives its
// bytes; none when it cannot be opened or read: the process is gone or belongs to a user whose
// files are closed to us. The buffer keeps its size between files, so only the first reads
// allocate; a read that fills less than asked is the end, as every /proc file the reader
// reads hands over its whole text at once (and so do ordinary files).
std::optional<std::string_view> readFileAt(int dirFd, const char *name, std::string &buffer)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    if (buffer.size() < 4096)
        buffer.resize(4096);
    std::size_t size = 0;
    bool ok = true;
    for (;;) {
        if (size == buffer.size())
            buffer.resize(buffer.size() * 2);
        const std::size_t wanted = buffer.size() - size;
        const ssize_t got = ::read(fd, buffer.data() + size, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ok = false;
            break;
        }
        size += std::size_t(got);
        if (std::size_t(got) < wanted)
            break;
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return std::string_view(buffer.data(), size);
}

std::optional<std::string_view> readFile(const char *path, std::string &buffer)
{
    return readFileAt(AT_FDCWD, path, buffer);
}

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

ProcReader::ProcReader(QString procRoot, QString home)
    : m_root(std::move(procRoot))
    , m_rootBytes(QFile::encodeName(m_root).toStdString())
    , m_home(std::move(home))
    , m_ticks(::sysconf(_SC_CLK_TCK))
    , m_pageSize(::sysconf(_SC_PAGESIZE))
    , m_socketOwners(m_rootBytes)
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
    };
    m_previousUptime = *uptime;
    return records;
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
        char file[32];
        std::snprintf(file, sizeof file, "%s/stat", name);
        const auto text = readFileAt(procFd, file, m_stat);
        const auto stat = text ? procfs::parseProcStat(*text) : std::nullopt;
        if (!stat)
            return false;
        if (stat->startTime == known->startTime && stat->cpuTicks == known->cpuTicks && stat->comm == known->comm
            && (stat->state == 'Z') == known->zombie) {
            known->seen = m_readings;
            proc = procOf(pid, *stat, *known, known->cpuTicks, uptime, bootMs);
            return true;
        }
    }
    return readWholeProcess(procFd, name, pid, turn, uptime, bootMs, proc);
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
    if (fresh) {
        known = m_processes.insert(pid, Known{.startTime = stat->startTime, .cpuTicks = stat->cpuTicks});
    } else {
        ticksBefore = known->cpuTicks;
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
    if (!known->kernelThread && (fresh || turn || stat->cpuTicks != known->cpuTicks)) {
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
    known->cpuTicks = stat->cpuTicks;
    known->seen = m_readings;
    proc = procOf(pid, *stat, *known, ticksBefore, uptime, bootMs);
    return true;
}

Proc ProcReader::procOf(qint64 pid, const procfs::ProcStat &stat, const Known &known, std::optional<qint64> ticksBefore,
                        double uptime, qint64 bootMs) const
{
    const procfs::Span span{.previous = m_previousUptime, .now = uptime, .ticksPerSecond = m_ticks};
    return Proc{
        .pid = pid,
        .ppid = stat.ppid,
        .cpu = procfs::processorShare(span, stat.cpuTicks, ticksBefore, stat.startTime),
        .elapsed = std::max<qint64>(0, qint64(std::floor(uptime - double(stat.startTime) / double(m_ticks)))),
        .args = known.args,
        .mem = known.mem,
        .started = bootMs + stat.startTime * 1000 / m_ticks,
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
