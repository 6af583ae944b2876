// The listings of `systemctl list-unit-files` and `systemctl show`.
#include "app/startup/systemd.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = zoradoza::fuzz::text(data, size);
    zoradoza::parseUnitFiles(text);
    zoradoza::parseUnitDetails(text);
    return 0;
}
