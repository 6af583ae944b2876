#pragma once

#include "app/startup/loginitem.h"
#include "host/command.h"
#include "host/commandline.h"

#include <memory>

namespace zoradoza {

// `Zoradoza start-at-login [on|off]`: with no argument tells whether the program starts at
// login ("on" or "off", or with --json {"startAtLogin": true|false}); with "on" or "off"
// switches it first and tells the new state. Fails when the state cannot be read or switched.
QCoro::Task<CommandOutput> startAtLoginCommand(std::shared_ptr<LoginItem> item, QString argument, bool json);

} // namespace zoradoza
