#include "app/platform/places.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace zoradoza {

namespace {

QString withoutTrailingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

Places Places::under(const QString &home, Platform platform)
{
    const auto below = [&home](const char *name) -> QString { return home + u'/' + QString::fromLatin1(name); };
    Places places{
        .platform = platform,
        .home = home,
        .configHome = below(".config"),
        .dataHome = below(".local/share"),
        .cacheHome = below(".cache"),
        .stateHome = below(".local/state"),
        .configDirs = {QStringLiteral("/etc/xdg")},
        .desktop = below("Desktop"),
        .documents = below("Documents"),
        .download = below("Downloads"),
        .music = below("Music"),
        .pictures = below("Pictures"),
        .publicShare = below("Public"),
        .templates = below("Templates"),
        .videos = below("Videos"),
    };
    if (platform == Platform::Mac) {
        places.library = below("Library");
        places.configHome = places.library + QStringLiteral("/Preferences");
        places.dataHome = places.library + QStringLiteral("/Application Support");
        places.cacheHome = places.library + QStringLiteral("/Caches");
        places.stateHome = places.dataHome;
        places.logs = places.library + QStringLiteral("/Logs");
        places.derivedData = places.library + QStringLiteral("/Developer/Xcode/DerivedData");
        places.simulatorDevices = places.library + QStringLiteral("/Developer/CoreSimulator/Devices");
        places.videos = below("Movies");
        places.trash = below(".Trash");
    } else {
        places.trash = places.dataHome + QStringLiteral("/Trash");
    }
    return places;
}

Places replayedPlaces(Places places, const QString &toolRoot)
{
    if (toolRoot.isEmpty())
        return places;
    for (QString *folder : {&places.home, &places.library, &places.configHome, &places.dataHome, &places.cacheHome, &places.stateHome,
                            &places.desktop, &places.documents, &places.download, &places.music, &places.pictures,
                            &places.publicShare, &places.templates, &places.videos, &places.trash,
                            &places.logs, &places.derivedData, &places.simulatorDevices}) {
        if (!folder->isEmpty())
            folder->prepend(toolRoot);
    }
    for (QStringList *folders : {&places.configDirs, &places.lookAlikes}) {
        for (QString &folder : *folders)
            folder.prepend(toolRoot);
    }
    return places;
}

Places placesFrom(Platform platform, const std::function<QString(const char *)> &variable)
{
    Places places = Places::under(variable("HOME"), platform);
    const QString runtimeDir = variable("XDG_RUNTIME_DIR");
    if (runtimeDir.startsWith(u'/'))
        places.runtimeDir = runtimeDir;
    if (platform == Platform::Mac)
        return places;
    const auto absolute = [&variable](const char *name, QString &field) {
        const QString value = variable(name);
        if (value.startsWith(u'/'))
            field = withoutTrailingSlashes(QDir::cleanPath(value));
    };
    absolute("XDG_CONFIG_HOME", places.configHome);
    absolute("XDG_DATA_HOME", places.dataHome);
    absolute("XDG_CACHE_HOME", places.cacheHome);
    absolute("XDG_STATE_HOME", places.stateHome);
    places.trash = places.dataHome + QStringLiteral("/Trash");
    QStringList configDirs;
    for (const QString &dir : variable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts)) {
        if (dir.startsWith(u'/'))
            configDirs.append(dir);
    }
    if (!configDirs.isEmpty())
        places.configDirs = configDirs;

    QFile file(places.configHome + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly))
        return places;
    const QHash<QString, QString> dirs = parseUserDirs(QString::fromUtf8(file.readAll()), places.home);
    const std::pair<const char *, QString *> fields[] = {
        {"DESKTOP", &places.desktop},   {"DOCUMENTS", &places.documents},     {"DOWNLOAD", &places.download},
        {"MUSIC", &places.music},       {"PICTURES", &places.pictures},       {"PUBLICSHARE", &places.publicShare},
        {"TEMPLATES", &places.templates}, {"VIDEOS", &places.videos},
    };
    for (const auto &[name, field] : fields) {
        const auto found = dirs.constFind(QString::fromLatin1(name));
        if (found != dirs.cend())
            *field = *found;
    }
    return places;
}

Places readPlaces(Platform platform)
{
    QStringList lookAlikes;
    Places places = placesFrom(platform, [&lookAlikes](const char *name) {
        const QByteArray bytes = qgetenv(name);
        const QString value = QFile::decodeName(bytes);
        // A list of folders is not one folder; its entries are only read, never cleaned.
        if (QFile::encodeName(value) != bytes && qstrcmp(name, "XDG_CONFIG_DIRS") != 0)
            lookAlikes.append(withoutTrailingSlashes(QDir::cleanPath(value)));
        return value;
    });
    places.lookAlikes = lookAlikes;
    return places;
}

std::optional<QString> Places::lookAlikeHolding(const QString &path) const
{
    for (const QString &folder : lookAlikes) {
        if (path == folder || path.startsWith(folder + u'/'))
            return folder;
    }
    return std::nullopt;
}

QHash<QString, QString> parseUserDirs(const QString &text, const QString &home)
{
    // A value is a shell word in double quotes, where a backslash keeps the next character as it is.
    static const QRegularExpression line(QStringLiteral(R"re(^\s*XDG_([A-Z]+)_DIR\s*=\s*"((?:[^"\\]|\\.)*)"\s*$)re"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression escape(QStringLiteral(R"(\\(.))"));
    QHash<QString, QString> dirs;
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString value = match.captured(2);
        // Only an unescaped "$HOME" at the start is the home folder; "\$HOME" is a relative name.
        const bool belowHome = value == u"$HOME" || value.startsWith(u"$HOME/");
        value = (belowHome ? value.mid(5) : value).replace(escape, QStringLiteral("\\1"));
        if (belowHome)
            value.prepend(home);
        if (!value.startsWith(u'/'))
            continue;
        dirs.insert(match.captured(1), withoutTrailingSlashes(QDir::cleanPath(value)));
    }
    return dirs;
}

} // namespace zoradoza
