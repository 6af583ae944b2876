#pragma once

#include "app/reading/assembly.h"
#include "app/reading/linux/procfs.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <span>
#include <string>
#include <vector>

namespace zoradoza {

// A process of one reading as the holders of sockets are told apart: a pid names the same
// process while its start time stays the same.
struct ListedProcess
{
    qint64 pid = 0;
    qint64 startTime = 0;
    bool kernelThread = false;
};

// Which processes hold the listening TCP sockets, found through the "socket:[inode]" links
// under /proc/<pid>/fd. Reading every fd of every process is the costly part of a reading, so
// what was found is kept: all fds are scanned again only when a listening socket is new or a
// process that held one is gone (or its pid now names another process).
class SocketOwners final
{
public:
    explicit SocketOwners(std::string procRoot);

    // pid -> the ports of `sockets` that process holds, in the order of `sockets`, without
    // repeats. `processes` are the processes of this reading, sorted by pid.
    PortMap ports(const QList<procfs::ListeningSocket> &sockets, std::span<const ListedProcess> processes);

    // How many times the fds of every process have been scanned.
    int fullScans() const { return m_fullScans; }

private:
    struct Owner
    {
        qint64 pid = 0;
        qint64 startTime = 0;
    };

    // Records which of the `wanted` socket inodes each process holds, skipping the processes
    // already looked at since the last full scan.
    void scan(std::span<const ListedProcess> processes, const QSet<quint64> &wanted);

    std::string m_root;
    // Listening socket inode -> the processes holding it; the listening inodes no readable
    // process held; the processes whose fds have been looked at, sorted by pid.
    QHash<quint64, QList<Owner>> m_owners;
    QSet<quint64> m_unowned;
    std::vector<ListedProcess> m_scanned;
    int m_fullScans = 0;
};

} // namespace zoradoza
