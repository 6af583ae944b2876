// The text of `du -sk`: the sum of the sizes it printed.
#include "app/reading/tools.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = zoradoza::fuzz::text(data, size);
    zoradoza::parseDu(text);
    return 0;
}
