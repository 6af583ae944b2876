// The text of `pmset -g therm`: the processor speed limit, or none.
#include "app/reading/macos/waiting.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zoradoza::parsePmsetTherm(zoradoza::fuzz::text(data, size));
    return 0;
}
