#include "app/platform/xdgdesktop.h"

#include <QDir>

namespace zoradoza {

namespace {

QStringList absoluteEntries(const QString &list)
{
    QStringList dirs;
    for (const QString &dir : list.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dirs.append(dir);
    }
    return dirs;
}

} // namespace

XdgConfig XdgConfig::of(const Places &places)
{
    return {.configHome = places.configHome, .configDirs = places.configDirs};
}

DesktopSession DesktopSession::fromEnvironment()
{
    return {.desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts),
            .searchPath = absoluteEntries(qEnvironmentVariable("PATH"))};
}

} // namespace zoradoza
