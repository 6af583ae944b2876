// The text of `sysctl kern.memorystatus_vm_pressure_level`: the level, or none.
#include "app/reading/macos/waiting.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zoradoza::parsePressureLevel(zoradoza::fuzz::text(data, size));
    return 0;
}
