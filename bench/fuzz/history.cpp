// The history file.
#include "app/history/history.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zoradoza::parseHistory(zoradoza::fuzz::bytes(data, size));
    return 0;
}
