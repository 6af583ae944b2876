// The version document of the update check, and the version it announces compared with the
// running one.
#include "app/updates/updates.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const auto update = zoradoza::parseVersionDocument(zoradoza::fuzz::bytes(data, size)))
        zoradoza::isNewer(update->version, u"1.0.0");
    return 0;
}
