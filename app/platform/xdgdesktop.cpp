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

XdgConfig XdgConfig::fromEnvironment(const QString &home)
{
    XdgConfig xdg;
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    xdg.configHome = QDir::isAbsolutePath(configHome) ? configHome : home + QStringLiteral("/.config");
    xdg.configDirs = absoluteEntries(qEnvironmentVariable("XDG_CONFIG_DIRS"));
    if (xdg.configDirs.isEmpty())
        xdg.configDirs = {QStringLiteral("/etc/xdg")};
    return xdg;
}

DesktopSession DesktopSession::fromEnvironment()
{
    return {.desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts),
            .searchPath = absoluteEntries(qEnvironmentVariable("PATH"))};
}

} // namespace zoradoza
