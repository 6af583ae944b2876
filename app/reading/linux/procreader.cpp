#include "app/reading/linux/procreader.h"

#include "app/platform/error.h"
#include "app/reading/linux/sockdiag.h"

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
#include <sys/statvfs.h>
#include <unistd.h>

namespace zoradoza {


namespace {

// Reads the whole file at `path` into `out`, reusing its storage. False when it cannot be
// opened or read: the process is gone or belongs to a user whose files are closed to us.
bool readFile(const char *path, std::string &out)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.clear();
    std::size_t size = 0;
    bool ok = true;
    for (;;) {
        if (out.size() < size + 4096)
            out.resize(size + 4096);
        const ssize_t got = ::read(fd, out.data() + size, out.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        size += std::size_t(got);
    }
    ::close(fd);
    out.resize(size);
    return ok;
}

// The pid a /proc entry names, or none for any other entry.
std::optional<qint64> pidOf(const char *name)
{
    const std::string_view text(name);
    qint64 value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || stop != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

bool isPid(const char *name)
{
    if (*name == '\0')
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

struct DirCloser
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

} // namespace

ProcReader::ProcReader(QString procRoot, QString home)
    : m_root(std::move(procRoot))
    , m_rootBytes(QFile::encodeName(m_root).toStdString())
    , m_home(home.isEmpty() ? QDir::homePath() : std::move(home))
    , m_ticks(::sysconf(_SC_CLK_TCK))
    , m_pageSize(::sysconf(_SC_PAGESIZE))
{
}

std::string ProcReader::path(std::string_view file) const
{
    std::string full = m_rootBytes;
    full += '/';
    full += file;
    return full;
}

const std::string &ProcReader::readOrThrow(std::string_view file)
{
    const std::string full = path(file);
    if (!readFile(full.c_str(), m_text))
        throw Error(QFile::decodeName(full.c_str()) + QStringLiteral(": file mancante o non leggibile"));
    return m_text;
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
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(m_home).constData(), &disk) != 0)
        throw Error(m_home + QStringLiteral(": spazio su disco non leggibile"));
    // The sockets are listed before the processes, so whoever holds a listed socket already
    // existed when the process list was taken.
    const QList<procfs::ListeningSocket> sockets = readListeningSockets();
    Samples samples;
    Records records;
    records.procs = readProcs(*uptime, kernel->bootTime * 1000, samples);
    records.ports = portsByPid(sockets, samples);
    records.stats = Stats{
        .memTotal = memInfo->memTotal,
        .swapUsed = std::max<qint64>(0, memInfo->swapTotal - memInfo->swapFree),
        .swapTotal = memInfo->swapTotal,
        .diskFree = qint64(disk.f_bavail) * qint64(disk.f_frsize),
        .diskTotal = qint64(disk.f_blocks) * qint64(disk.f_frsize),
        .cpus = kernel->cpus,
        .load = *load,
    };
    m_previous = std::move(samples);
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
        if (readFile(path(file).c_str(), m_text))
            sockets += procfs::parseListeningSockets(m_text);
    }
    return sockets;
}

QList<Proc> ProcReader::readProcs(double uptime, qint64 bootMs, Samples &samples)
{
    QList<Proc> procs;
    DirHandle dir(::opendir(m_rootBytes.c_str()));
    if (!dir)
        throw Error(m_root + QStringLiteral(": cartella non leggibile"));
    const double hz = double(m_ticks);
    const double interval = uptime - m_previousUptime;
    char file[PATH_MAX];
    while (const dirent *entry = ::readdir(dir.get())) {
        if (!isPid(entry->d_name))
            continue;
        const auto pid = pidOf(entry->d_name);
        std::snprintf(file, sizeof file, "%s/%s/stat", m_rootBytes.c_str(), entry->d_name);
        // A process that is gone by now is simply not part of this reading.
        if (!pid || !readFile(file, m_stat))
            continue;
        const auto stat = procfs::parseProcStat(m_stat);
        if (!stat)
            continue;
        // A kernel thread has no command line worth reading.
        const bool kernelFlag = (stat->flags & procfs::kernelThreadFlag) != 0;
        std::string_view cmdline;
        if (!kernelFlag) {
            std::snprintf(file, sizeof file, "%s/%s/cmdline", m_rootBytes.c_str(), entry->d_name);
            if (readFile(file, m_text))
                cmdline = m_text;
        }
        const bool kernelThread = kernelFlag || procfs::isKernelThread(cmdline, *pid, *stat);
        Proc proc{
            .pid = *pid,
            .ppid = stat->ppid,
            .elapsed = std::max<qint64>(0, qint64(std::floor(uptime - double(stat->startTime) / hz))),
            .args = procfs::commandLine(cmdline, *pid, *stat),
            .started = bootMs + stat->startTime * 1000 / m_ticks,
        };
        // The memory a process owns itself: its anonymous resident pages plus what of them
        // went to swap. Shared libraries and file cache, which the kernel can drop or shares
        // with others, stay out; this is the nearest Linux figure to a macOS footprint.
        if (!kernelThread) {
            std::snprintf(file, sizeof file, "%s/%s/status", m_rootBytes.c_str(), entry->d_name);
            if (readFile(file, m_text)) {
                auto mem = procfs::parseStatusMem(m_text);
                // Kernels before 4.5 have no RssAnon: resident minus shared pages is the same.
                if (!mem) {
                    std::snprintf(file, sizeof file, "%s/%s/statm", m_rootBytes.c_str(), entry->d_name);
                    if (readFile(file, m_text))
                        mem = procfs::parseStatmMem(m_text, m_pageSize);
                }
                proc.mem = mem.value_or(0);
            }
        }
        if (m_previousUptime >= 0 && interval > 0) {
            const auto previous = m_previous.constFind(*pid);
            double ticks = 0;
            if (previous != m_previous.cend() && previous->startTime == stat->startTime) {
                ticks = double(stat->cpuTicks - previous->cpuTicks);
            } else {
                // New since the previous reading: only its ticks after that reading's time
                // count. One that started before it (a reused pid we had not seen, or one we
                // could not read then) is taken at its lifetime average for that share.
                const double start = double(stat->startTime) / hz;
                const double life = uptime - start;
                if (start >= m_previousUptime)
                    ticks = double(stat->cpuTicks);
                else if (life > 0)
                    ticks = double(stat->cpuTicks) * interval / life;
            }
            // The kernel splits sampled run time into utime and stime by scaling, and the sum
            // has been seen to step back slightly; a negative share means no work, not less.
            proc.cpu = std::max(0.0, ticks / hz / interval * 100.0);
        }
        samples.insert(*pid, Sample{.startTime = stat->startTime, .cpuTicks = stat->cpuTicks,
                                    .kernelThread = kernelThread});
        procs.append(std::move(proc));
    }
    std::sort(procs.begin(), procs.end(), [](const Proc &a, const Proc &b) { return a.pid < b.pid; });
    return procs;
}

PortMap ProcReader::portsByPid(const QList<procfs::ListeningSocket> &sockets, const Samples &samples)
{
    QSet<quint64> listening;
    for (const auto &socket : sockets)
        listening.insert(socket.inode);
    // Forget sockets that stopped listening.
    for (auto it = m_socketOwners.begin(); it != m_socketOwners.end();)
        it = listening.contains(it.key()) ? std::next(it) : m_socketOwners.erase(it);
    m_unowned.intersect(listening);

    // Reading every fd of every process is the costly part of a reading, so it is done only
    // when a listening socket is new, or a process that held one is gone (or its pid now
    // names another process).
    const auto alive = [&samples](const Owner &owner) {
        const auto sample = samples.constFind(owner.pid);
        return sample != samples.cend() && sample->startTime == owner.startTime;
    };
    bool rescan = false;
    for (const quint64 inode : std::as_const(listening)) {
        const auto owners = m_socketOwners.constFind(inode);
        if (owners == m_socketOwners.cend() ? !m_unowned.contains(inode)
                                            : !std::all_of(owners->cbegin(), owners->cend(), alive)) {
            rescan = true;
            break;
        }
    }
    if (rescan) {
        m_socketOwners.clear();
        m_scanned.clear();
        ++m_fdScans;
        scanSockets(samples, listening);
    } else if (!m_unowned.isEmpty()) {
        // Sockets held only by processes closed to us (another user's daemons) stay without
        // an owner; a process that appeared since the last scan may hold one after all
        // (a server that forked and left), so only the new processes are looked at.
        scanSockets(samples, m_unowned);
    }
    // Every process of this reading has now been looked at, or no socket waits for an owner
    // (and the next one that does comes out of a full scan).
    m_scanned.clear();
    for (auto it = samples.cbegin(); it != samples.cend(); ++it)
        m_scanned.insert(it.key(), it->startTime);
    for (const quint64 inode : std::as_const(listening))
        if (!m_socketOwners.contains(inode))
            m_unowned.insert(inode);

    PortMap ports;
    for (const auto &socket : sockets) {
        for (const Owner &owner : m_socketOwners.value(socket.inode)) {
            QList<int> &list = ports[owner.pid];
            if (!list.contains(socket.port))
                list.append(socket.port);
        }
    }
    return ports;
}

void ProcReader::scanSockets(const Samples &samples, const QSet<quint64> &wanted)
{
    char file[PATH_MAX];
    char target[64];
    for (auto it = samples.cbegin(); it != samples.cend(); ++it) {
        if (it->kernelThread)
            continue;
        const auto seen = m_scanned.constFind(it.key());
        if (seen != m_scanned.cend() && *seen == it->startTime)
            continue;
        std::snprintf(file, sizeof file, "%s/%lld/fd", m_rootBytes.c_str(), static_cast<long long>(it.key()));
        // Another user's fds cannot be read: that process simply shows no ports.
        DirHandle dir(::opendir(file));
        if (!dir)
            continue;
        const int dirFd = ::dirfd(dir.get());
        while (const dirent *entry = ::readdir(dir.get())) {
            if (entry->d_name[0] == '.')
                continue;
            const ssize_t length = ::readlinkat(dirFd, entry->d_name, target, sizeof target);
            if (length <= 0 || std::size_t(length) >= sizeof target)
                continue;
            const auto inode = procfs::socketInode(std::string_view(target, std::size_t(length)));
            if (!inode || !wanted.contains(*inode))
                continue;
            QList<Owner> &owners = m_socketOwners[*inode];
            if (!std::any_of(owners.cbegin(), owners.cend(), [&](const Owner &o) { return o.pid == it.key(); }))
                owners.append({.pid = it.key(), .startTime = it->startTime});
            m_unowned.remove(*inode);
        }
    }
}

qint64 ProcReader::started(qint64 pid) const
{
    if (pid <= 0)
        return -1;
    // btime is the wall clock minus the uptime: it moves only when the clock is stepped. It is
    // read afresh, like every reading does, so that any reader gives a process the same figure.
    std::string text;
    if (!readFile(path(std::to_string(pid) + "/stat").c_str(), text))
        return -1;
    const auto stat = procfs::parseProcStat(text);
    if (!stat)
        return -1;
    const qint64 startTime = stat->startTime;
    if (!readFile(path("stat").c_str(), text))
        return -1;
    const auto kernel = procfs::parseKernelStat(text);
    return kernel ? kernel->bootTime * 1000 + startTime * 1000 / m_ticks : -1;
}

} // namespace zoradoza
