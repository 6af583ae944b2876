#pragma once

#include <QString>

// Where the startup code finds the tools it reads and switches items with; the substitute tools
// of a test are placed at these paths under its root.
namespace zoradoza::test {

inline const QString launchctl = QStringLiteral("/bin/launchctl");
inline const QString plutil = QStringLiteral("/usr/bin/plutil");
inline const QString ps = QStringLiteral("/bin/ps");
inline const QString id = QStringLiteral("/usr/bin/id");
inline const QString osascript = QStringLiteral("/usr/bin/osascript");
inline const QString systemctl = QStringLiteral("/usr/bin/systemctl");
inline const QString pkexec = QStringLiteral("/usr/bin/pkexec");

} // namespace zoradoza::test
