#include "app/monitor/statusitem.h"

#include <algorithm>

namespace zoradoza {

int dotSeverity(qint64 severity)
{
    return static_cast<int>(std::clamp<qint64>(severity, 0, 2));
}

} // namespace zoradoza
