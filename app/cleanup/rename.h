#pragma once

#include <QString>

namespace zoradoza::cleanup {

// Renames the object at `from` (a link itself, never its target) to `to`, atomically refusing
// when something already exists at `to`. Returns 0, or the system's error number.
int renameNoReplace(const QString &from, const QString &to);

} // namespace zoradoza::cleanup
