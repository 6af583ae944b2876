#pragma once

#include "host/command.h"
#include "host/commandline.h"

namespace zoradoza {

// `Zoradoza report`: one reading, as text or, with --json, as JSON; the status tells the
// verdict's severity (0 ok, 1 warn, 2 bad).
QCoro::Task<CommandOutput> reportCommand(CommandLine options);

} // namespace zoradoza
