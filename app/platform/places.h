#pragma once

#include "app/platform/platform.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zoradoza {

// The Mac's system-wide folders, the same on every Mac.
namespace macSystem {
inline const QString library = QStringLiteral("/Library");
inline const QString systemLibrary = QStringLiteral("/System/Library");
} // namespace macSystem

// The user's places: the home folder, the XDG base and user folders (on a Mac, its own folders
// in their place) and the home Trash. The host reads them once from the environment and hands
// them down; nothing below it looks them up again behind its back, and what must see a change
// made since (cleaning) asks a reader.
struct Places
{
    Platform platform = Platform::Linux; // whose rules: the Trash's layout, name comparisons
    QString home;
    // The home's Library folder on a Mac (home + "/Library"); none on Linux.
    QString library;
    // The XDG base folders: the absolute value of XDG_CONFIG_HOME, XDG_DATA_HOME,
    // XDG_CACHE_HOME, XDG_STATE_HOME, else their defaults below the home folder. A Mac has its
    // own in their place: Library's Preferences, Application Support (data and state) and Caches.
    QString configHome;
    QString dataHome;
    QString cacheHome;
    QString stateHome;
    // XDG_CONFIG_DIRS, its absolute entries in order, else "/etc/xdg".
    QStringList configDirs;
    // XDG_RUNTIME_DIR when it is absolute, else none: where the user's sockets are.
    QString runtimeDir;
    // The user's logs: Library's Logs on a Mac; none on Linux, whose logs are the system's.
    QString logs;
    // Where Xcode keeps its build products and the simulators their devices; none on Linux.
    QString derivedData;
    QString simulatorDevices;
    // The user folders of user-dirs.dirs, else their usual names below the home folder. One the
    // desktop disabled is the home folder itself.
    QString desktop;
    QString documents;
    QString download;
    QString music;
    QString pictures;
    QString publicShare;
    QString templates;
    QString videos;
    // The home Trash: dataHome + "/Trash" (freedesktop) on Linux, home + "/.Trash" on macOS.
    QString trash;
    // The folders above (home, XDG base folders) whose name the system gave as bytes that are
    // not valid text: their text here names a look-alike folder (the bad bytes turned into
    // U+FFFD), so nothing at or below them may be read or touched.
    QStringList lookAlikes;

    // The one of `lookAlikes` that `path` is or lies inside; none when it is named exactly.
    std::optional<QString> lookAlikeHolding(const QString &path) const;

    // The defaults below `home`, nothing read: a Mac's folders, or the XDG defaults.
    static Places under(const QString &home, Platform platform);
};

// A function that gives the places as they are now.
using PlacesReader = std::function<Places()>;

// The places as a replay through `toolRoot` sees them: a recorded machine keeps its home and its
// folders under the root, as it keeps its tools there. No root: the places unchanged.
Places replayedPlaces(Places places, const QString &toolRoot);

// The places of `platform` from the environment that `variable` reads (HOME, XDG_*) and, on
// Linux, the user-dirs.dirs file in the config folder. Relative XDG values are ignored, as
// the XDG base folder rules say.
Places placesFrom(Platform platform, const std::function<QString(const char *)> &variable);
// The places of the user running this program; a folder whose name does not survive the
// round trip from bytes to text and back is listed in `lookAlikes`.
Places readPlaces(Platform platform);

// The folders a user-dirs.dirs text names ("PICTURES" → path): "$HOME" at the start expanded,
// backslash escapes undone, without trailing "/"; relative values are left out. The last
// assignment of a name wins.
QHash<QString, QString> parseUserDirs(const QString &text, const QString &home);

} // namespace zoradoza
