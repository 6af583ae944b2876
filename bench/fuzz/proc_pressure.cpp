// A file of /proc/pressure or a control group's *.pressure: the ten-second shares of waiting.
#include "app/reading/linux/procfs.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zoradoza::procfs::parsePressure(zoradoza::fuzz::view(data, size));
    return 0;
}
