#include "app/reading/linux/socketowners.h"

#include "app/reading/linux/dirhandle.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace zoradoza {

namespace {

// Whether `processes`, sorted by pid, list the process `pid` that started at `startTime`.
bool lists(std::span<const ListedProcess> processes, qint64 pid, qint64 startTime)
{
    const auto found = std::lower_bound(processes.begin(), processes.end(), pid,
                                        [](const ListedProcess &process, qint64 key) { return process.pid < key; });
    return found != processes.end() && found->pid == pid && found->startTime == startTime;
}

} // namespace

SocketOwners::SocketOwners(std::string procRoot)
    : m_root(std::move(procRoot))
{
}

PortMap SocketOwners::ports(const QList<procfs::ListeningSocket> &sockets, std::span<const ListedProcess> processes)
{
    QSet<quint64> listening;
    for (const auto &socket : sockets)
        listening.insert(socket.inode);
    // Forget sockets that stopped listening.
    for (auto it = m_owners.begin(); it != m_owners.end();)
        it = listening.contains(it.key()) ? std::next(it) : m_owners.erase(it);
    m_unowned.intersect(listening);

    const auto alive = [processes](const Owner &owner) { return lists(processes, owner.pid, owner.startTime); };
    bool rescan = false;
    for (const quint64 inode : std::as_const(listening)) {
        const auto owners = m_owners.constFind(inode);
        if (owners == m_owners.cend() ? !m_unowned.contains(inode)
                                      : !std::all_of(owners->cbegin(), owners->cend(), alive)) {
            rescan = true;
            break;
        }
    }
    if (rescan) {
        m_owners.clear();
        m_scanned.clear();
        ++m_fullScans;
        scan(processes, listening);
    } else if (!m_unowned.isEmpty()) {
        // Sockets held only by processes closed to us (another user's daemons) stay without
        // an owner; a process that appeared since the last scan may hold one after all
        // (a server that forked and left), so only the new processes are looked at.
        scan(processes, m_unowned);
    }
    // Every process of this reading has now been looked at, or no socket waits for an owner
    // (and the next one that does comes out of a full scan).
    m_scanned.assign(processes.begin(), processes.end());
    for (const quint64 inode : std::as_const(listening))
        if (!m_owners.contains(inode))
            m_unowned.insert(inode);

    PortMap ports;
    for (const auto &socket : sockets) {
        for (const Owner &owner : m_owners.value(socket.inode)) {
            QList<int> &list = ports[owner.pid];
            if (!list.contains(socket.port))
                list.append(socket.port);
        }
    }
    return ports;
}

void SocketOwners::scan(std::span<const ListedProcess> processes, const QSet<quint64> &wanted)
{
    char file[PATH_MAX];
    char target[64];
    for (const ListedProcess &process : processes) {
        if (process.kernelThread || lists(m_scanned, process.pid, process.startTime))
            continue;
        std::snprintf(file, sizeof file, "%s/%lld/fd", m_root.c_str(), static_cast<long long>(process.pid));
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
            QList<Owner> &owners = m_owners[*inode];
            if (!std::any_of(owners.cbegin(), owners.cend(), [&](const Owner &o) { return o.pid == process.pid; }))
                owners.append({.pid = process.pid, .startTime = process.startTime});
            m_unowned.remove(*inode);
        }
    }
}

} // namespace zoradoza
