// The text of `lsof -nP -iTCP -sTCP:LISTEN -Fpn`.
#include "app/reading/parsers/parsers.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zoradoza::parseLsof(zoradoza::fuzz::text(data, size));
    return 0;
}
