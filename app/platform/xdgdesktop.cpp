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
    QString locale;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qEnvironmentVariable(variable);
        if (!locale.isEmpty())
            break;
    }
    return {.desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts),
            .searchPath = absoluteEntries(qEnvironmentVariable("PATH")),
            .messagesLocale = locale};
}

} // namespace zoradoza
