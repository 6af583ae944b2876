#pragma once

#include "app/platform/runner.h"

#include <QString>
#include <QStringList>

namespace zoradoza {

// A desktop notification with the app's name as its title and `title` and `detail` below it;
// failures are dropped. macOS runs `osascript` through `runner`; Linux asks the freedesktop
// notification service over D-Bus.
void notify(const Runner &runner, const QString &title, const QString &detail);

// The osascript arguments of the macOS notification: the script, then title and detail as its
// arguments.
QStringList notificationArguments(const QString &title, const QString &detail);

} // namespace zoradoza
