#pragma once

#include "app/platform/json.h"
#include "app/startup/startup.h"

namespace zoradoza {

// The startup list for people: one line per item with its running mark, name, vendor, kind
// text, usage when it runs and "disattivato" when it is switched off; `nothingStarts()` when
// there is no item.
QString startupText(const QList<StartupItem> &items);
// What an empty startup list says.
QString nothingStarts();

// The startup list for scripts: {"items": [{label, name, vendor, path, program, kind,
// disabled, pid, mem, cpu}]}, kind "agent" or "daemon".
Json startupJson(const QList<StartupItem> &items);

} // namespace zoradoza
