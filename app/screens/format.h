#pragma once

#include <QString>

namespace zoradoza {

// Number texts of the dashboard, next to `gb` and `age`.

// A processor share with no decimals and a percent sign: "42%".
QString percent(double value);
// One decimal with a decimal comma, as load averages are shown: "3,4".
QString oneDecimal(double value);

} // namespace zoradoza
