#include "app/platform/notify.h"

namespace zoradoza {

void notify(const Runner &runner, const QString &title, const QString &detail)
{
    runner.runDetached(QStringLiteral("/usr/bin/osascript"), {QStringLiteral("-e"), notificationScript(title, detail)});
}

} // namespace zoradoza
