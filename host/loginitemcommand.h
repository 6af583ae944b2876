#pragma once

#include "app/startup/loginitem.h"
#include "host/commandline.h"
#include "host/startupcommand.h"

namespace zoradoza {

// `Zoradoza start-at-login [on|off]`: with no argument tells whether the program starts at
// login ("on" or "off", or with --json {"startAtLogin": true|false}); with "on" or "off"
// switches it first and tells the new state. Status 0, or 3 with one line when the state
// cannot be read or switched.
CommandOutput startAtLoginCommand(LoginItem &item, const QString &argument, bool json);

// The same for this program on this system.
int runStartAtLogin(const CommandLine &options);

} // namespace zoradoza
