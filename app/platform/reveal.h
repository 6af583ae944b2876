#pragma once

#include "app/platform/runner.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace zoradoza {

// Shows `path` in the file manager and tells whether one took it. macOS: `open -R` through
// `runner`, which fails for a path that is gone. Linux: the freedesktop file manager interface
// over D-Bus; when no file manager answers, the folder holding the item is opened with
// `xdg-open` through `runner`, which fails when it is missing or finds no handler.
QCoro::Task<bool> reveal(Runner runner, QString path);

} // namespace zoradoza
