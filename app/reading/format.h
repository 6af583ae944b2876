#pragma once

#include <QString>

// The number and duration texts every screen, message and report shows.
namespace zoradoza {

// Gibibytes with one decimal and a decimal comma: "3,4 GB".
QString gb(qint64 bytes);
// A size for a terminal line or a small figure: `gb` from one gibibyte on, below it whole
// mebibytes rounded down: "350 MB", so a small process does not read "0,0 GB".
QString gbOrMb(qint64 bytes);
// Short age: "42 min", "5 h", "3 giorni".
QString age(qint64 seconds);
// Duration words of the findings: "42 minuti", "un'ora", "3 ore", "2 giorni".
QString since(qint64 seconds);
// A processor share with no decimals and a percent sign: "42%"; "0%" for a figure that is
// not a number.
QString percent(double value);
// One decimal with a decimal comma, as load averages are shown: "3,4".
QString oneDecimal(double value);

} // namespace zoradoza
