#include "app/platform/applescript.h"

namespace zoradoza {

QStringList appleScriptArguments(const QStringList &lines, const QStringList &arguments)
{
    QStringList result{QStringLiteral("-e"), QStringLiteral("on run argv")};
    for (const QString &line : lines)
        result << QStringLiteral("-e") << line;
    // "--" ends osascript's options: an argument that starts with "-" is still one for argv.
    result << QStringLiteral("-e") << QStringLiteral("end run") << QStringLiteral("--");
    return result + arguments;
}

} // namespace zoradoza
