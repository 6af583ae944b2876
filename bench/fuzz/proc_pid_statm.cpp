// /proc/<pid>/statm, with the usual page size and a large one.
#include "app/reading/linux/procfs.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = zoradoza::fuzz::view(data, size);
    zoradoza::procfs::parseStatmMem(text, 4096);
    zoradoza::procfs::parseStatmMem(text, 65536);
    return 0;
}
