#include "app/platform/notify.h"

namespace zoradoza {

void notify(const Runner &runner, const QString &title, const QString &detail)
{
    runner.runDetached(QStringLiteral("/usr/bin/osascript"), notificationArguments(title, detail));
}

} // namespace zoradoza
