// The text of `top -stats pid,mem`, as the live memory sampler reads it.
#include "app/reading/parsers/parsers.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zoradoza::parseTopMem(zoradoza::fuzz::text(data, size));
    return 0;
}
