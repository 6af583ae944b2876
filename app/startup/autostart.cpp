#include "app/startup/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace zoradoza {

namespace {

// Entries the desktop itself starts (sessions, keyrings, sound, accessibility, input methods):
// they belong to the system as "com.apple." jobs do on a Mac, and nobody should switch them off.
const QStringList &desktopPrefixes()
{
    static const QStringList prefixes{
        QStringLiteral("org.gnome."), QStringLiteral("org.kde."), QStringLiteral("org.freedesktop."),
        QStringLiteral("org.mate."), QStringLiteral("org.xfce."), QStringLiteral("org.cinnamon."),
        QStringLiteral("at-spi"), QStringLiteral("xdg-user-dirs"), QStringLiteral("gnome-"),
        QStringLiteral("kde"), QStringLiteral("plasma"), QStringLiteral("pulseaudio"),
        QStringLiteral("pipewire"), QStringLiteral("wireplumber"), QStringLiteral("xembedsniproxy"),
        QStringLiteral("polkit"), QStringLiteral("geoclue"), QStringLiteral("ibus"),
        QStringLiteral("im-launch"), QStringLiteral("fcitx"), QStringLiteral("snap-userd-autostart"),
        QStringLiteral("user-dirs-update"), QStringLiteral("xfce4-"), QStringLiteral("xfsettingsd"),
        QStringLiteral("mate-"), QStringLiteral("nm-applet"), QStringLiteral("blueman"),
        QStringLiteral("print-applet"), QStringLiteral("spice-vdagent"), QStringLiteral("tracker-"),
        QStringLiteral("localsearch-"), QStringLiteral("update-notifier"), QStringLiteral("evolution-"),
        QStringLiteral("xdg-desktop-portal"),
    };
    return prefixes;
}

// Autostart entries are a few hundred bytes; anything far larger is not one.
constexpr qint64 maxEntryBytes = 64 * 1024;
const QString desktopSuffix = QStringLiteral(".desktop");

QString autostartDir(const QString &configDir)
{
    return configDir + QStringLiteral("/autostart");
}

// The text of a regular file of at most maxEntryBytes that is valid UTF-8, else none.
std::optional<QString> readEntryFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxEntryBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(maxEntryBytes + 1);
    if (bytes.size() > maxEntryBytes)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

// A list value ("GNOME;Unity;MATE;"): its items, the closing ";" optional.
QStringList listValue(QStringView value)
{
    QStringList items;
    for (const QStringView item : value.split(u';', Qt::SkipEmptyParts))
        items.append(item.trimmed().toString());
    return items;
}

bool executableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// TryExec: an absolute path must be an executable file; a bare name must be one in a folder of
// the search path. A relative path with a folder in it names nothing reliable.
bool installed(const QString &program, const DesktopSession &session)
{
    if (QDir::isAbsolutePath(program))
        return executableFile(session.root + program);
    if (program.contains(u'/'))
        return false;
    for (const QString &dir : session.searchPath) {
        if (executableFile(session.root + dir + u'/' + program))
            return true;
    }
    return false;
}

bool isGroupHeader(QStringView line)
{
    return line.startsWith(u'[') && line.endsWith(u']');
}

// Sets `key` to `value` in the [Desktop Entry] group of `text`, adding the key at the end of
// the group when it is missing; other groups are left as they are.
QString withKey(const QString &text, const QString &key, const QString &value, bool onlyIfPresent)
{
    QStringList lines = text.split(u'\n');
    qsizetype groupEnd = -1;
    bool inGroup = false;
    bool found = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = QStringView(lines[i]).trimmed();
        if (isGroupHeader(line)) {
            if (inGroup)
                break;
            inGroup = line == u"[Desktop Entry]";
            if (inGroup)
                groupEnd = i + 1;
            continue;
        }
        if (!inGroup)
            continue;
        if (!line.isEmpty())
            groupEnd = i + 1;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == key) {
            lines[i] = key + u'=' + value;
            found = true;
        }
    }
    if (!found && !onlyIfPresent && groupEnd >= 0)
        lines.insert(groupEnd, key + u'=' + value);
    return lines.join(u'\n');
}

} // namespace

QStringList localeKeys(QStringView locale)
{
    const qsizetype at = locale.indexOf(u'@');
    const QStringView modifier = at >= 0 ? locale.mid(at + 1) : QStringView();
    QStringView name = at >= 0 ? locale.left(at) : locale;
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0)
        name = name.left(dot);
    const qsizetype underscore = name.indexOf(u'_');
    const QStringView lang = underscore >= 0 ? name.left(underscore) : name;
    if (lang.isEmpty() || lang == u"C" || lang == u"POSIX")
        return {};
    QStringList keys;
    if (underscore >= 0 && !modifier.isEmpty())
        keys.append(name + u'@' + modifier);
    if (underscore >= 0)
        keys.append(name.toString());
    if (!modifier.isEmpty())
        keys.append(lang + u'@' + modifier);
    keys.append(lang.toString());
    return keys;
}

std::optional<DesktopEntry> parseDesktopEntry(QStringView text, QStringView locale)
{
    std::optional<DesktopEntry> entry;
    bool inGroup = false;
    QString plainName;
    // Name[xx] by its locale key.
    QHash<QString, QString> localizedNames;
    for (QStringView line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (isGroupHeader(line)) {
            // Only the first [Desktop Entry] group counts; a repeated one is ignored.
            inGroup = line == u"[Desktop Entry]" && !entry;
            if (inGroup)
                entry.emplace();
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        const QStringView value = line.mid(equals + 1).trimmed();
        if (key == u"Name")
            plainName = value.toString();
        else if (key.startsWith(u"Name[") && key.endsWith(u']'))
            localizedNames.insert(key.sliced(5).chopped(1).toString(), value.toString());
        else if (key == u"Exec")
            entry->exec = value.toString();
        else if (key == u"Hidden")
            entry->hidden = value == u"true";
        else if (key == u"X-GNOME-Autostart-enabled")
            entry->gnomeEnabled = value != u"false";
        else if (key == u"OnlyShowIn")
            entry->onlyShowIn = listValue(value);
        else if (key == u"NotShowIn")
            entry->notShowIn = listValue(value);
        else if (key == u"TryExec")
            entry->tryExec = value.toString();
    }
    if (!entry)
        return entry;
    entry->name = plainName;
    for (const QString &key : localeKeys(locale)) {
        if (const QString name = localizedNames.value(key); !name.isEmpty()) {
            entry->name = name;
            break;
        }
    }
    return entry;
}

QStringList execArguments(QStringView exec)
{
    // Field codes the launcher replaces with files, addresses, the icon or the name; "%%" is a
    // percent sign.
    static const QRegularExpression fieldCode(QStringLiteral("^%[fFuUdDnNickvm]$"));
    // Quoted as the desktops' launchers read it: double quotes with backslash escapes, and,
    // beyond the letter of the format, single quotes and a backslash outside quotes, which real
    // entries use ("sh -c '...'") and the launchers accept.
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quote == u'"') {
            if (c == u'\\' && i + 1 < exec.size())
                word += exec[++i];
            else if (c == u'"')
                quote = QChar();
            else
                word += c;
        } else if (quote == u'\'') {
            if (c == u'\'')
                quote = QChar();
            else
                word += c;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == u'"' || c == u'\'')
                quote = c;
            else if (c == u'\\' && i + 1 < exec.size())
                word += exec[++i];
            else
                word += c;
        }
    }
    if (inWord)
        words.append(word);
    QStringList arguments;
    for (QString &argument : words) {
        if (!fieldCode.match(argument).hasMatch())
            arguments.append(argument.replace(QStringLiteral("%%"), QStringLiteral("%")));
    }
    return arguments;
}

QString execProgram(QStringView exec)
{
    return execArguments(exec).value(0);
}

bool startsInSession(const DesktopEntry &entry, const DesktopSession &session)
{
    const auto runs = [&](const QStringList &desktops) {
        return std::any_of(session.desktops.cbegin(), session.desktops.cend(),
                           [&](const QString &desktop) { return desktops.contains(desktop); });
    };
    if (!entry.onlyShowIn.isEmpty() && !runs(entry.onlyShowIn))
        return false;
    if (runs(entry.notShowIn))
        return false;
    return entry.tryExec.isEmpty() || installed(entry.tryExec, session);
}

bool desktopOwnEntry(QStringView label)
{
    for (const QString &prefix : desktopPrefixes()) {
        if (label.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QList<StartupItem> readAutostart(const XdgConfig &xdg, const DesktopSession &session)
{
    QStringList dirs{autostartDir(xdg.configHome)};
    for (const QString &dir : xdg.configDirs)
        dirs.append(autostartDir(dir));
    QList<StartupItem> items;
    QSet<QString> seen;
    for (qsizetype d = 0; d < dirs.size(); ++d) {
        const QDir dir(dirs[d]);
        const QStringList files = dir.entryList({u'*' + desktopSuffix}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
        for (const QString &file : files) {
            // The first folder's file of a name hides every later one, even when it cannot be read.
            if (seen.contains(file))
                continue;
            seen.insert(file);
            const QString label = file.chopped(desktopSuffix.size());
            if (desktopOwnEntry(label))
                continue;
            const QString path = dir.filePath(file);
            const std::optional<QString> text = readEntryFile(path);
            const std::optional<DesktopEntry> entry = text ? parseDesktopEntry(*text, session.messagesLocale) : std::nullopt;
            if (!entry || !startsInSession(*entry, session))
                continue;
            const QStringList arguments = execArguments(entry->exec);
            const QString program = arguments.value(0);
            items.append(StartupItem{
                .label = label,
                .name = entry->name.isEmpty() ? friendlyName(label, program) : entry->name,
                .vendor = namedVendor(label),
                .path = path,
                .program = program,
                .kind = StartupKind::agent,
                .disabled = entry->hidden || !entry->gnomeEnabled,
                .allUsers = d > 0,
                .source = StartupSource::autostart,
                .arguments = arguments,
            });
        }
    }
    return items;
}

std::optional<QString> setAutostartEnabled(const XdgConfig &xdg, const StartupItem &item, bool enable)
{
    if (!safeLabel(item.label))
        return QCoreApplication::translate("Startup", "Nome non valido: %1").arg(item.label);
    const QString file = item.label + desktopSuffix;
    const QString userDir = autostartDir(xdg.configHome);
    const QString userFile = userDir + u'/' + file;
    // The entry is taken from the user's copy, else from the system folder that provides it;
    // never from the item's path, which only says where it was listed from.
    std::optional<QString> text;
    if (QFileInfo::exists(userFile) || QFileInfo(userFile).isSymLink()) {
        text = readEntryFile(userFile);
    } else {
        for (const QString &dir : xdg.configDirs) {
            const QString systemFile = autostartDir(dir) + u'/' + file;
            if (QFileInfo::exists(systemFile)) {
                text = readEntryFile(systemFile);
                break;
            }
        }
    }
    if (!text || !parseDesktopEntry(*text))
        return QCoreApplication::translate("Startup", "Voce di avvio non leggibile: %1").arg(item.label);

    QString updated = withKey(*text, QStringLiteral("Hidden"), enable ? QStringLiteral("false") : QStringLiteral("true"), false);
    // Switching on must leave an entry that starts: a GNOME switch left off would keep it off.
    if (enable)
        updated = withKey(updated, QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("true"), true);

    if (!QDir().mkpath(userDir))
        return QCoreApplication::translate("Startup", "Non posso creare %1").arg(userDir);
    // A link would make the write land on the file it points at (possibly the system's); the
    // user's copy replaces the link instead.
    if (QFileInfo(userFile).isSymLink() && !QFile::remove(userFile))
        return QCoreApplication::translate("Startup", "Non posso scrivere %1").arg(userFile);
    QSaveFile out(userFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(updated.toUtf8()) < 0 || !out.commit())
        return QCoreApplication::translate("Startup", "Non posso scrivere %1").arg(userFile);
    return std::nullopt;
}

} // namespace zoradoza
