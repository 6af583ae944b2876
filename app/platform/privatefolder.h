#pragma once

#include <QString>

namespace zoradoza {

// Creates `folder` and the missing folders above it closed to other users (0700), as the XDG
// base directory rules ask, and closes `folder` itself if an earlier run left it open: what the
// app keeps (the apps the user runs, the folders they watch) is the user's alone. Throws Error
// naming the folder when it cannot.
void makePrivateFolder(const QString &folder);

} // namespace zoradoza
