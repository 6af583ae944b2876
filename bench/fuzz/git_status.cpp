// The text of `git status --porcelain --ignored` and of `git ls-files -v -z`, as a worktree's
// check reads them.
#include "app/cleanup/projects.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = zoradoza::fuzz::text(data, size);
    zoradoza::cleanup::onlyRegenerableIgnored(text);
    zoradoza::cleanup::hidesEdits(text);
    return 0;
}
