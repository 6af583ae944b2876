#pragma once

#include "host/commandline.h"

namespace zoradoza {

// `Zoradoza report`: one reading, printed as text or, with --json, as JSON; the exit status
// tells the verdict's severity (0 ok, 1 warn, 2 bad) or 3 for a failed reading. Needs a
// QCoreApplication.
int runReport(const CommandLine &options);

} // namespace zoradoza
