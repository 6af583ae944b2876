// The text of `docker system df --format "{{.Type}}\t{{.Reclaimable}}"`: bytes or an Error.
#include "app/cleanup/tools.h"
#include "app/platform/error.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        zoradoza::cleanup::parseDockerReclaimable(zoradoza::fuzz::text(data, size));
    } catch (const zoradoza::Error &) {
    }
    return 0;
}
