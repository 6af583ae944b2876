// The cleanup catalog: a catalog or an Error, nothing else.
#include "app/cleanup/catalog.h"
#include "app/platform/error.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        zoradoza::cleanup::Catalog::parse(zoradoza::fuzz::bytes(data, size));
    } catch (const zoradoza::Error &) {
    }
    return 0;
}
