#pragma once

#include "app/reading/parsers/parsers.h"
#include "app/reading/reading.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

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
// in by `attachUsage`; `disabled` is flipped after a successful switch. The usage of an item that
// runs but whose process the table does not hold is unknown (none), not a measured zero.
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
    std::optional<qint64> mem = 0;
    std::optional<double> cpu = 0;
    // Starts for every user of the machine (a file of the system's folders), not just this one.
    bool allUsers = false;
    StartupSource source = StartupSource::launchd;
    // The command line it starts with, when more than `program` is known (a job's
    // ProgramArguments, an autostart entry's Exec): it tells a script's process from every other
    // process of the same shell or interpreter.
    QStringList arguments{};

    friend bool operator==(const StartupItem &, const StartupItem &) = default;
};

// Job label -> process id.
using LabelPids = QHash<QString, qint64>;

// --- naming -------------------------------------------------------------------------------

// The outermost application bundle in `path`, without ".app".
std::optional<QString> bundleName(QStringView path);
// A vendor name from a reverse-domain label.
QString vendorOf(const QString &label);
// The vendor a file name really names: a reverse-domain one's (org.example.App), or a maker
// of the vendor table ("dropbox"); empty for a plain name ("disabled", "notes"), which names
// no maker.
QString namedVendor(const QString &label);
// A readable name for a job: its application bundle, else the words of its label; an updater
// says so after them ("Keystone agent (aggiornamenti automatici)").
QString friendlyName(const QString &label, const QString &program);

// --- usage --------------------------------------------------------------------------------

// Gives every item its pid (the label's entry in `pids`, else the first process that runs its
// `arguments`, or its `program`, as findLaunched finds it) and the memory and processor share of that process and all its
// descendants; then puts running items first, larger memory first. An item that does not run
// (pid 0, which on a Mac is the kernel's own) uses nothing; one whose process is not in the
// table has no figures.
void attachUsage(QList<StartupItem> &items, const LabelPids &pids, const QList<Proc> &procs);

// Running items first, larger memory first; the order among equals is kept.
void sortStartup(QList<StartupItem> &items);
// `items` in the order of `shown`, matched by label, then the items `shown` did not hold in
// their own order: a list read again after a switch keeps every row where the user saw it.
QList<StartupItem> inShownOrder(QList<StartupItem> items, const QList<StartupItem> &shown);

// --- display texts ------------------------------------------------------------------------

// "servizio di sistema", "agente (tutti gli utenti)" or "agente (solo tu)".
QString kindText(const StartupItem &item);
// The vendor, when one is known, and the kind: "Docker · servizio di sistema", "agente (solo tu)".
QString vendorAndKind(const StartupItem &item);
// Memory and processor share: "1,4 GB  12%", "350 MB  0%"; "—" for a figure not measured.
QString usageText(const StartupItem &item);

// --- switching ----------------------------------------------------------------------------

// True when `label` is nothing but ASCII letters, digits, dots, underscores and hyphens, so it
// can stand in a command line; a line break at its end is not allowed either.
bool safeLabel(QStringView label);

} // namespace zoradoza
