#pragma once

#include "app/startup/startup.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zoradoza {

// Where the desktop keeps its configuration: the user's folder and the system's, most
// important first, as the XDG variables give them.
struct XdgConfig
{
    QString configHome{};
    QStringList configDirs{};

    // $XDG_CONFIG_HOME (else HOME/.config) and $XDG_CONFIG_DIRS (else /etc/xdg); relative
    // paths are ignored, as the convention asks.
    static XdgConfig fromEnvironment(const QString &home);
};

// The keys of an autostart entry's [Desktop Entry] group that decide its item.
struct DesktopEntry
{
    QString name{}; // Name[it] when present, else Name
    QString exec{};
    bool hidden = false;
    bool gnomeEnabled = true; // X-GNOME-Autostart-enabled
};

// The [Desktop Entry] group of a .desktop file's text; none when the text has no such group.
std::optional<DesktopEntry> parseDesktopEntry(QStringView text);

// The program of an Exec line: its first word, without the quotes around it.
QString execProgram(QStringView exec);

// True for the desktop's own entries (keyring, sound server, ...), left out of the list.
bool desktopOwnEntry(QStringView label);

// The autostart entries of the user's folder and of each system folder; a file of the user's
// hides the system's file of the same name, and an earlier system folder a later one. A file
// that is not a regular file, too large, not UTF-8 or without a [Desktop Entry] group is
// skipped.
QList<StartupItem> readAutostart(const XdgConfig &xdg);

// Label -> pid for the autostart entries whose program is a bare name (found through PATH): the
// first process whose program file has that name. Absolute programs are matched by attachUsage.
LabelPids autostartPids(const QList<StartupItem> &items, const QList<Proc> &procs);

// Switches an entry by writing the user's own copy of it with Hidden=false or Hidden=true
// (and X-GNOME-Autostart-enabled=true when switching on); no other file is written or deleted.
// Gives the error text to show, or none on success.
std::optional<QString> setAutostartEnabled(const XdgConfig &xdg, const StartupItem &item, bool enable);

} // namespace zoradoza
