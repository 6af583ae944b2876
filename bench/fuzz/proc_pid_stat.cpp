// /proc/<pid>/stat, and the "[comm]" shown for a process without a command line.
#include "app/reading/linux/procfs.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const auto stat = zoradoza::procfs::parseProcStat(zoradoza::fuzz::view(data, size)))
        zoradoza::procfs::commandLine({}, 100, *stat);
    return 0;
}
