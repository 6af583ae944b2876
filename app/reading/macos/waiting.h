#pragma once

#include <QStringView>

#include <optional>

namespace zoradoza {

// What macOS itself says of waiting and heat, each from a tool of its own that older systems or
// other machines may lack: a text that does not give the figure gives none, never an error.

// `pmset -g therm`: the processor speed limit macOS set to cool the machine, as a share
// ("CPU_Speed_Limit = 35" gives 0.35). None when the text has no limit: Apple silicon prints only
// "Note: No CPU power status has been recorded".
std::optional<double> parsePmsetTherm(QStringView text);

// `sysctl kern.memorystatus_vm_pressure_level`: the memory pressure level, 1 normal, 2 warning,
// 4 critical. None for any other text.
std::optional<int> parsePressureLevel(QStringView text);

} // namespace zoradoza
