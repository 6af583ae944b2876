// /proc/vmstat: the swap and major fault counters.
#include "app/reading/linux/procfs.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zoradoza::procfs::parseVmstat(zoradoza::fuzz::view(data, size));
    return 0;
}
