#pragma once

#include "app/startup/startup.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace zoradoza {

// launchd, the macOS service manager: its jobs' property lists, its listings and its switches.

// Property-list file path -> its content, in reading order.
using PlistMap = QList<std::pair<QString, QVariantMap>>;

// `launchctl list`: the running jobs of the user's domain.
LabelPids parseLaunchctlList(QStringView text);
// `launchctl print system`: the running jobs of the services block.
LabelPids parseLaunchctlPrint(QStringView text);
// `launchctl print-disabled DOMAIN`: the labels shown as disabled.
QSet<QString> parseDisabled(QStringView text);

// The content of a property list as `plutil -convert json -o -` prints it: none when the text is
// not a JSON object (a list that was not a dictionary, an error message).
std::optional<QVariantMap> parsePlistJson(const QString &json);

// The user's LaunchAgents, then the system's LaunchAgents and LaunchDaemons under `systemRoot`
// (empty on a real Mac; a recorded machine's folder when replaying one).
QStringList launchDirs(const QString &home, const QString &systemRoot = {});

// The items of the property lists; `systemRoot` as for launchDirs, to tell the system's files.
QList<StartupItem> buildStartup(const QSet<QString> &disabled, const PlistMap &plists,
                                const QString &systemRoot = {});

// The launchctl argument lists that switch `item` in `domain` ("system" or "gui/UID").
QList<QStringList> launchctlSteps(const QString &domain, const StartupItem &item, bool enable);
// The one shell line that runs the steps of a daemon with administrator rights. Only for a
// label that passed safeLabel and a path without a single quote.
QString privilegedCommandLine(const QList<QStringList> &steps);
// The osascript arguments that run `commandLine` behind the administrator prompt.
QStringList administratorArguments(const QString &commandLine);

} // namespace zoradoza
