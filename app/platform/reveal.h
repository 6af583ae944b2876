#pragma once

#include "app/platform/runner.h"

#include <QString>

namespace zoradoza {

// Shows `path` in the file manager. macOS: `open -R` through `runner`. Linux: the freedesktop
// file manager interface over D-Bus; when no file manager answers, the folder holding the item
// is opened with `xdg-open` through `runner`.
void reveal(const Runner &runner, const QString &path);

} // namespace zoradoza
