#pragma once

#include "app/reading/linux/procfs.h"

#include <span>

namespace zoradoza::procfs {

// The listening TCP sockets of this process's network namespace, IPv4 then IPv6, asked of
// the kernel over sock_diag; none when that interface is missing. Listing only listeners lets
// the kernel walk its small table of listeners, where reading /proc/net/tcp{,6} walks the
// whole table of connections (hundreds of thousands of buckets, empty or not), which would
// be most of a reading's cost.
std::optional<QList<ListeningSocket>> listeningSocketsFromKernel();

// Where one batch of the kernel's answer to a dump of listening sockets leaves the dump.
enum class DiagBatch { more, done, failed };
// Appends the listening sockets of one batch of netlink messages (as one recv gives them) to
// `sockets`: done at NLMSG_DONE, failed at NLMSG_ERROR, more when the batch ends without either.
DiagBatch parseDiagBatch(std::span<const char> batch, QList<ListeningSocket> &sockets);

} // namespace zoradoza::procfs
