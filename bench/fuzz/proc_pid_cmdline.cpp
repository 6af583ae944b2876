// /proc/<pid>/cmdline, for a process and for a child of kthreadd.
#include "app/reading/linux/procfs.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace zoradoza::procfs;
    const std::string_view cmdline = zoradoza::fuzz::view(data, size);
    commandLine(cmdline, 100, ProcStat{.comm = "bash", .state = 'S', .ppid = 1});
    commandLine(cmdline, 101, ProcStat{.comm = "kworker/0:1", .state = 'I', .ppid = 2});
    return 0;
}
