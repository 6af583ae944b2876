// The text of /proc/swaps.
#include "app/sysdata/sysdata.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zoradoza::parseSwapFiles(zoradoza::fuzz::text(data, size));
    return 0;
}
