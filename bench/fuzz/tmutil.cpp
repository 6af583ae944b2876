// The text of `tmutil listlocalsnapshots /`.
#include "app/sysdata/sysdata.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zoradoza::parseSnapshots(zoradoza::fuzz::text(data, size));
    return 0;
}
