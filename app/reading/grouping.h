#pragma once

#include "app/reading/commandlinecache.h"
#include "app/reading/reading.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace zoradoza {

// Groups the processes by the app or tool they belong to, heaviest first. `memory` keeps what
// the pattern tables made of each command line for the next reading.
QList<Group> groupByApp(const QList<Proc> &procs, CommandLineCache &memory);
// The same, with the processes of `containers` (by pid) in one group per container, named
// after it.
QList<Group> groupByApp(const QList<Proc> &procs, CommandLineCache &memory, const QHash<qint64, Container> &containers);
// Heaviest first; equal memory keeps the order.
void sortByMemory(QList<Group> &groups);
// The same with nothing kept for later.
QList<Group> groupByApp(const QList<Proc> &procs);

// What the apps of a reading use together.
struct AppTotals
{
    double cpu = 0; // percent of one processor, summed
    qint64 mem = 0; // bytes
};
AppTotals appTotals(const QList<Group> &groups);

// The app name of a command line.
QString appName(QStringView args);
// appName of the process's command line, remembered in `memory` from one reading to the next.
QString appName(const Proc &proc, CommandLineCache &memory);
// The label of the nearest ancestor that is a known launcher (an editor, a terminal, an agent).
std::optional<QString> launcherOf(const Proc &proc, const PidMap &byPid, CommandLineCache &memory);
// The group names that count as developer tools which may run idle or stuck.
const QSet<QString> &closableNames();

} // namespace zoradoza
