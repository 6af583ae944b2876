#pragma once

#include "app/reading/probe.h"

#include <QString>

namespace zoradoza::cleanup {

// The user's folders whose location the desktop decides, with the real defaults.
struct XdgDirs
{
    QString dataHome; // $XDG_DATA_HOME, else HOME/.local/share (the Trash lives here)
    QString cacheHome; // $XDG_CACHE_HOME, else HOME/.cache
    QString pictures; // XDG_PICTURES_DIR of user-dirs.dirs (localised), else HOME/Pictures

    // From the environment and $XDG_CONFIG_HOME/user-dirs.dirs, for the user in `home`.
    static XdgDirs fromEnvironment(const QString &home);
    // The defaults for `home` alone, nothing read: what tests and a recorded Mac use.
    static XdgDirs defaults(const QString &home);
};

// The picture folder named by the text of a user-dirs.dirs file, "$HOME" expanded; empty
// when the file does not name one.
QString parseUserDirsPictures(const QString &text, const QString &home);

// True when `path` must never be offered or touched: the home folder itself, git metadata,
// photo libraries, the user's mail, photos and (on Linux) keys, passwords and mail stores,
// and every folder that contains one of those.
bool blacklisted(const QString &path, const QString &home, Platform platform, const XdgDirs &xdg);

} // namespace zoradoza::cleanup
