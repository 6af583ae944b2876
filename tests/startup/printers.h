#pragma once

#include "app/startup/startup.h"
#include "tests/support/printers.h"

#include <ostream>
#include <string>

namespace zoradoza {

// Failing comparisons of items show every field.
inline void PrintTo(const StartupItem &item, std::ostream *os)
{
    *os << "{label=" << item.label.toStdString() << " name=" << item.name.toStdString()
        << " vendor=" << item.vendor.toStdString() << " path=" << item.path.toStdString()
        << " program=" << item.program.toStdString() << " kind=" << (item.kind == StartupKind::daemon ? "daemon" : "agent")
        << " disabled=" << item.disabled << " pid=" << item.pid << " mem=" << (item.mem ? std::to_string(*item.mem) : "none")
        << " cpu=" << (item.cpu ? std::to_string(*item.cpu) : "none")
        << " allUsers=" << item.allUsers << " source=" << static_cast<int>(item.source)
        << " arguments=[" << item.arguments.join(u'|').toStdString() << "]}";
}

} // namespace zoradoza
