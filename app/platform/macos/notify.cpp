#include "app/platform/notify.h"

#include "app/platform/toolpaths.h"

namespace zoradoza {

void notify(const Runner &runner, const QString &title, const QString &detail)
{
    runner.runDetached(tool::osascript, notificationArguments(title, detail));
}

} // namespace zoradoza
