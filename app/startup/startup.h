#pragma once

#include "app/reading/macos/parsers.h"
#include "app/reading/records.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

#include <optional>

namespace zoradoza {

// The screen relies on this order.
enum class StartupKind { agent, daemon };

// Where an item comes from, which decides how it is switched.
enum class StartupSource {
    launchd, // a launchd job (macOS)
    autostart, // a desktop autostart entry (Linux)
    systemd, // a systemd service unit (Linux); `kind` tells the user's from the system's
};

// One thing that starts by itself. Built whole by its loader with the usage at 0, then filled
// in by `attachUsage`; `disabled` is flipped after a successful switch.
struct StartupItem
{
    QString label{};
    QString name{};
    QString vendor{};
    QString path{};
    QString program{};
    StartupKind kind = StartupKind::agent;
    bool disabled = false;
    qint64 pid = 0;
    qint64 mem = 0;
    double cpu = 0;
    // Starts for every user of the machine (a file of the system's folders), not just this one.
    bool allUsers = false;
    StartupSource source = StartupSource::launchd;
    // The command line it starts with, when more than `program` is known (a job's
    // ProgramArguments, an autostart entry's Exec): it tells a script's process from every other
    // process of the same shell or interpreter.
    QStringList arguments{};

    friend bool operator==(const StartupItem &, const StartupItem &) = default;
};

// Property-list file path -> its content, in reading order.
using PlistMap = QList<std::pair<QString, QVariantMap>>;
// Job label -> process id.
using LabelPids = QHash<QString, qint64>;

// --- launchd listings (macOS) -------------------------------------------------------------

// `launchctl list`: the running jobs of the user's domain.
LabelPids parseLaunchctlList(QStringView text);
// `launchctl print system`: the running jobs of the services block.
LabelPids parseLaunchctlPrint(QStringView text);
// `launchctl print-disabled DOMAIN`: the labels shown as disabled.
QSet<QString> parseDisabled(QStringView text);

// The user's LaunchAgents, then the system's LaunchAgents and LaunchDaemons under `systemRoot`
// (empty on a real Mac; a recorded machine's folder when replaying one).
QStringList launchDirs(const QString &home, const QString &systemRoot = {});

// The items of the property lists; `systemRoot` as for launchDirs, to tell the system's files.
QList<StartupItem> buildStartup(const QSet<QString> &disabled, const PlistMap &plists,
                                const QString &systemRoot = {});

// --- naming -------------------------------------------------------------------------------

// The outermost application bundle in `path`, without ".app".
std::optional<QString> bundleName(QStringView path);
// A vendor name from a reverse-domain label.
QString vendorOf(const QString &label);
// A readable name for a job.
QString friendlyName(const QString &label, const QString &program);

// --- usage --------------------------------------------------------------------------------

// Gives every item its pid (the label's entry in `pids`, else the first process that runs its
// `arguments`, or its `program`, as findLaunched finds it) and the memory and processor share of that process and all its
// descendants; then puts running items first, larger memory first.
void attachUsage(QList<StartupItem> &items, const LabelPids &pids, const QList<Proc> &procs);

// Running items first, larger memory first; the order among equals is kept.
void sortStartup(QList<StartupItem> &items);
// `items` in the order of `shown`, matched by label, then the items `shown` did not hold in
// their own order: a list read again after a switch keeps every row where the user saw it.
QList<StartupItem> inShownOrder(QList<StartupItem> items, const QList<StartupItem> &shown);

// --- display texts ------------------------------------------------------------------------

// "servizio di sistema", "agente (tutti gli utenti)" or "agente (solo tu)".
QString kindText(const StartupItem &item);
// Memory and processor share: "1,4 GB  12%", "350 MB  0%".
QString usageText(const StartupItem &item);

// --- switching ----------------------------------------------------------------------------

// True when `label` is nothing but ASCII letters, digits, dots, underscores and hyphens, so it
// can stand in a command line; a line break at its end is not allowed either.
bool safeLabel(QStringView label);
// The launchctl argument lists that switch `item` in `domain` ("system" or "gui/UID").
QList<QStringList> launchctlSteps(const QString &domain, const StartupItem &item, bool enable);
// The one shell line that runs the steps of a daemon with administrator rights. Only for a
// label that passed safeLabel and a path without a single quote.
QString privilegedCommandLine(const QList<QStringList> &steps);
// The osascript program that runs `commandLine` behind the administrator prompt.
QString administratorScript(const QString &commandLine);

} // namespace zoradoza
