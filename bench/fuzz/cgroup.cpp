// The text of /proc/<pid>/cgroup, searched for a container's id.
#include "app/containers/engineapi.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zoradoza::containerIdOfCgroup(zoradoza::fuzz::view(data, size));
    return 0;
}
