// A property list as `plutil -convert json` prints it, made into a launch agent's item.
#include "app/startup/launchd.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto content = zoradoza::parsePlistJson(zoradoza::fuzz::text(data, size));
    if (content)
        zoradoza::buildStartup({}, {{QStringLiteral("/Library/LaunchAgents/fuzz.plist"), *content}});
    return 0;
}
