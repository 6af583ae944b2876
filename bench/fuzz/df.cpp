// The text of `df -k`: the disk's space or an Error.
#include "app/platform/error.h"
#include "app/reading/parsers/parsers.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        zoradoza::parseDf(zoradoza::fuzz::text(data, size));
    } catch (const zoradoza::Error &) {
    }
    return 0;
}
