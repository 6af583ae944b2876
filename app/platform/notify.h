#pragma once

#include "app/platform/runner.h"

#include <QString>

namespace zoradoza {

// A desktop notification with the app's name as its title and `title` and `detail` below it;
// failures are dropped. macOS runs `osascript` through `runner`; Linux asks the freedesktop
// notification service over D-Bus.
void notify(const Runner &runner, const QString &title, const QString &detail);

// The AppleScript line of the macOS notification, title and detail as JSON string literals.
QString notificationScript(const QString &title, const QString &detail);

} // namespace zoradoza
