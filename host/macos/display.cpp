#include "host/display.h"

namespace zoradoza {

const Subcommand *windowlessFallback(const CommandLine &)
{
    return nullptr;
}

} // namespace zoradoza
