#pragma once

#include <QString>
#include <QStringList>

// Every system tool the program starts, by its absolute path on the system that has it: the one
// place a tool's path is written. The runner starts them below its tool root, so a replay or a
// test puts its substitutes at the same paths under that root.
namespace zoradoza::tool {

// Reading the machine (the macOS tool path, and the calls Linux shares).
inline const QString ps = QStringLiteral("/bin/ps");
inline const QString df = QStringLiteral("/bin/df");
inline const QString du = QStringLiteral("/usr/bin/du");
inline const QString top = QStringLiteral("/usr/bin/top");
inline const QString sysctl = QStringLiteral("/usr/sbin/sysctl");
inline const QString lsof = QStringLiteral("/usr/sbin/lsof");
inline const QString pmset = QStringLiteral("/usr/bin/pmset");
inline const QString id = QStringLiteral("/usr/bin/id");

// Startup items and services.
inline const QString launchctl = QStringLiteral("/bin/launchctl");
inline const QString plutil = QStringLiteral("/usr/bin/plutil");
inline const QString systemctl = QStringLiteral("/usr/bin/systemctl");
inline const QString pkexec = QStringLiteral("/usr/bin/pkexec");

// The desktop: scripts, openers, snapshots.
inline const QString osascript = QStringLiteral("/usr/bin/osascript");
inline const QString open = QStringLiteral("/usr/bin/open");
inline const QString xdgOpen = QStringLiteral("/usr/bin/xdg-open");
inline const QString tmutil = QStringLiteral("/usr/bin/tmutil");

// Developer tools the cleanup asks about their data.
inline const QString xcrun = QStringLiteral("/usr/bin/xcrun");
inline const QString git = QStringLiteral("/usr/bin/git");
// Where the container tool's installers put it outside the home folder, in the order looked at.
inline const QStringList macDocker{QStringLiteral("/usr/local/bin/docker"), QStringLiteral("/opt/homebrew/bin/docker")};
inline const QStringList linuxDocker{QStringLiteral("/usr/local/bin/docker"), QStringLiteral("/usr/bin/docker")};

} // namespace zoradoza::tool
