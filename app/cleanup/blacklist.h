#pragma once

#include "app/platform/places.h"

#include <QString>
#include <QStringView>

namespace zoradoza::cleanup {

// True when `path` must never be offered or touched: anything outside the home folder, the
// home folder itself, git metadata, photo libraries, the user's mail, photos, keys, passwords
// and keyrings, and every folder that contains one of those. Judged both as written and where
// a move would really act (".." and linked folders on the way resolved). On macOS names are
// compared without case, as its file system does.
bool blacklisted(const QString &path, const Places &places);

// True when nothing may be put at `path`: it is or lies inside a protected folder, or passes
// through a folder with a protected name or a git metadata folder.
bool insideProtected(const QString &path, const Places &places);

// True when a folder of this name holds the user's keys, passwords, keyrings or photos
// wherever it lies: a candidate holding one anywhere inside is never offered or moved.
bool protectedName(QStringView name, Platform platform);

} // namespace zoradoza::cleanup
