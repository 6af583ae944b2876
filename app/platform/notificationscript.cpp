#include "app/platform/notify.h"

#include "app/platform/applescript.h"

namespace zoradoza {

QStringList notificationArguments(const QString &title, const QString &detail)
{
    return appleScriptArguments({QStringLiteral("display notification (item 2 of argv) with title \"Zoradoza\" subtitle (item 1 of argv)")},
                                {title, detail});
}

} // namespace zoradoza
