#pragma once

#include "app/cleanup/candidate.h"
#include "app/cleanup/catalog.h"
#include "app/platform/places.h"
#include "app/platform/platform.h"
#include "app/platform/runner.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace zoradoza::cleanup {

// A tool found on disk and the runner that starts it: fixed system locations go through the
// caller's runner (its tool root); one inside the home folder is started as it is.
struct ToolAt
{
    Runner runner;
    QString path;
};

// The container tool: the first of its install locations where something other than a
// directory exists. Cleaning looks it up the same way.
std::optional<ToolAt> dockerTool(const Runner &runner, const QString &home, Platform platform);

// The candidates the tools give for `entry`, on the system whose rules `places` follows.
// Unavailable simulators: at most one candidate holding their device folders (unmeasured).
QCoro::Task<QList<Candidate>> unavailableSimulators(Runner runner, Entry entry, Places places);
// Deletable simulator runtimes that no simulator uses, sized by the tool.
QCoro::Task<QList<Candidate>> unusedRuntimes(Runner runner, Entry entry, Places places);
// The container tool's reclaimable data, volumes excluded: at most one candidate.
QCoro::Task<QList<Candidate>> dockerReclaimable(Runner runner, Entry entry, Places places);

// The answers behind those candidates, parsed. The simulator tool's answers give nothing when
// they are not JSON and throw Error when their shape is not the tool's.
// `xcrun simctl list devices unavailable -j`: the simulators' folders in `devicesFolder`.
QList<Candidate> parseUnavailableSimulators(const QString &json, const Entry &entry, const QString &devicesFolder);
// `xcrun simctl runtime list -j` and `xcrun simctl list devices -j`: the deletable runtimes.
QList<Candidate> parseUnusedRuntimes(const QString &runtimesJson, const QString &devicesJson, const Entry &entry);
// `docker system df --format "{{.Type}}\t{{.Reclaimable}}"`: the reclaimable bytes of every row
// but the volumes'. Throws Error as parseDockerSize does.
qint64 parseDockerReclaimable(const QString &text);

// Bytes of the "<number><unit>" a size the container tool prints starts with ("2.345GB (67%)"),
// decimal units; 0 without one, and 0 for the negative figure it prints when its own count goes
// wrong ("-2.431e+09 B (-24%)"). Throws Error when the digits and dots are not a number.
qint64 parseDockerSize(const QString &text);

} // namespace zoradoza::cleanup
