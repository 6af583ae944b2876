// The content of a folder's `.git` file.
#include "app/cleanup/projects.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zoradoza::cleanup::linksWorktree(zoradoza::fuzz::bytes(data, size));
    return 0;
}
