#pragma once

#include "app/platform/places.h"

#include <QString>
#include <QStringList>

namespace zoradoza {

// Where the desktop keeps its configuration: the user's folder and the system's, most
// important first, as the XDG variables give them.
struct XdgConfig
{
    QString configHome{};
    QStringList configDirs{};

    // The configuration folders of the user's places.
    static XdgConfig of(const Places &places);
};

// The session a desktop entry is judged against: which desktops are running and where a
// program named without a folder is looked for.
struct DesktopSession
{
    // $XDG_CURRENT_DESKTOP split at ":" ("ubuntu:GNOME" is both); empty outside a desktop.
    QStringList desktops{};
    // $PATH split at ":", relative entries left out: the folder the program happens to run in
    // must not decide whether an entry is installed.
    QStringList searchPath{};
    // Where the session's file system begins: empty on this machine, the tool root for a
    // replayed one, whose programs lie under it.
    QString root{};
    // The locale of the user's messages (lang_COUNTRY.ENCODING@MODIFIER, from $LC_ALL,
    // $LC_MESSAGES or $LANG, the first that is set): an entry's name is the one it gives for it.
    QString messagesLocale{};

    static DesktopSession fromEnvironment();
};

} // namespace zoradoza
