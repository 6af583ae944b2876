// One batch of netlink messages of the kernel's sock_diag answer.
#include "app/reading/linux/sockdiag.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QList<zoradoza::procfs::ListeningSocket> sockets;
    const std::string_view batch = zoradoza::fuzz::view(data, size);
    zoradoza::procfs::parseDiagBatch(std::span<const char>(batch.data(), batch.size()), sockets);
    return 0;
}
