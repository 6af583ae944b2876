// The listings of `launchctl list`, `launchctl print system` and `launchctl print-disabled`: one
// text given to each, as a tool answering the wrong verb would.
#include "app/startup/launchd.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = zoradoza::fuzz::text(data, size);
    zoradoza::parseLaunchctlList(text);
    zoradoza::parseLaunchctlPrint(text);
    zoradoza::parseDisabled(text);
    return 0;
}
