/*
 * Places the macOS history under the home folder HOME names.
 */
#include "app/history/history.h"

namespace zoradoza {

QString historyFile()
{
    return qEnvironmentVariable("HOME") + QStringLiteral("/Library/Application Support/Zoradoza/history.json");
}

} // namespace zoradoza
