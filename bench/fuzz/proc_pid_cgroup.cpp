// /proc/<pid>/cgroup, searched for the app's own unit.
#include "app/reading/linux/appunits.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zoradoza::appUnitOf(zoradoza::fuzz::view(data, size));
    return 0;
}
