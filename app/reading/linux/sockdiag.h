#pragma once

#include "app/reading/linux/procfs.h"

namespace zoradoza::procfs {

// The listening TCP sockets of this process's network namespace, IPv4 then IPv6, asked of
// the kernel over sock_diag; none when that interface is missing. Listing only listeners lets
// the kernel walk its small table of listeners, where reading /proc/net/tcp{,6} walks the
// whole table of connections (hundreds of thousands of buckets, empty or not), which would
// be most of a reading's cost.
std::optional<QList<ListeningSocket>> listeningSocketsFromKernel();

} // namespace zoradoza::procfs
