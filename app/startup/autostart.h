#pragma once

#include "app/platform/xdgdesktop.h"
#include "app/startup/startup.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zoradoza {

// The keys of an autostart entry's [Desktop Entry] group that decide its item.
struct DesktopEntry
{
    QString name{}; // the Name localized for the locale the entry was read for, else Name
    QString exec{};
    bool hidden = false;
    bool gnomeEnabled = true; // X-GNOME-Autostart-enabled
    QStringList onlyShowIn{}; // started only in these desktops, when set
    QStringList notShowIn{}; // never started in these desktops
    QString tryExec{}; // started only when this program is installed, when set
};

// The keys a localized value is looked up under for `locale` (lang_COUNTRY.ENCODING@MODIFIER),
// most specific first, as desktop entries match them: lang_COUNTRY@MODIFIER, lang_COUNTRY,
// lang@MODIFIER, lang. The encoding plays no part; "C", "POSIX" and no locale give none.
QStringList localeKeys(QStringView locale);

// The [Desktop Entry] group of a .desktop file's text, its name the one for `locale` (see
// localeKeys); none when the text has no such group.
std::optional<DesktopEntry> parseDesktopEntry(QStringView text, QStringView locale = {});

// The words of an Exec line, quotes and escapes removed, field codes ("%U", "%f") left out.
QStringList execArguments(QStringView exec);
// The program of an Exec line: its first word.
QString execProgram(QStringView exec);

// True when the desktop starts `entry` in `session`: one of the session's desktops is in
// OnlyShowIn (when set), none is in NotShowIn, and the TryExec program (when set) is an
// executable file, at its absolute path or in a folder of the session's search path (both
// under the session's root).
bool startsInSession(const DesktopEntry &entry, const DesktopSession &session);

// True for the desktop's own entries (keyring, sound server, ...), left out of the list.
bool desktopOwnEntry(QStringView label);

// The autostart entries of the user's folder and of each system folder that the desktop starts
// in `session`; a file of the user's hides the system's file of the same name, and an earlier
// system folder a later one. A file that is not a regular file, too large, not UTF-8 or without
// a [Desktop Entry] group is skipped.
QList<StartupItem> readAutostart(const XdgConfig &xdg, const DesktopSession &session);

// Switches an entry by writing the user's own copy of it with Hidden=false or Hidden=true
// (and X-GNOME-Autostart-enabled=true when switching on); no other file is written or deleted.
// Gives the error text to show, or none on success.
std::optional<QString> setAutostartEnabled(const XdgConfig &xdg, const StartupItem &item, bool enable);

} // namespace zoradoza
