#pragma once

#include "app/cleanup/blacklist.h"
#include "app/cleanup/candidate.h"
#include "app/platform/runner.h"
#include "app/reading/probe.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zoradoza::cleanup {

// What cleaning touches: the user's home (its Trash and protected folders), the platform's
// way to the Trash, and the runner that starts git, xcrun and docker.
struct CleanInput
{
    QString home;
    Platform platform = Platform::Mac;
    Runner runner;
    XdgDirs xdg;
    // Names the second item of a name in the macOS Trash ("node_modules 1718000000000").
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
};

// Removes the chosen candidates one after the other, in the given order: files go to the
// Trash, simulators, runtimes and container data are deleted by their own tools. Every path
// is checked against `blacklisted` right before it moves and a worktree is judged safe again,
// so nothing the user did not tick, and nothing protected, ever moves. A candidate whose
// cleaning fails at any step is left where it stopped and returned; "report" candidates are
// skipped and never returned. Never throws.
QCoro::Task<QList<Candidate>> clean(QList<Candidate> candidates, CleanInput input);

// The macOS way: renames `path` into `trashFolder` under its own name, or the name, a space
// and the milliseconds of `now` when that name is taken; when the rename fails the Finder is
// asked to do it. Nothing is copied and nothing in the Trash is replaced. Throws Error.
QCoro::Task<> moveToTrash(Runner runner, QString path, QString trashFolder, QDateTime now);

// The Linux way: the freedesktop Trash of the item's own file system, with its .trashinfo so
// the file manager can restore it; the home Trash is the one of $XDG_DATA_HOME. An item that
// cannot go to a trash on its own file system stays where it is. Throws Error.
void moveToDesktopTrash(const QString &path);

// The AppleScript that has the Finder move `path` to the Trash; the path travels only inside a
// JSON string literal, so quotes and backslashes in a name cannot end it early.
QString finderDeleteScript(const QString &path);

// Runs `tool` (no shell) and succeeds on exit code 0; otherwise throws Error naming the tool,
// its arguments and what it printed on its standard error.
QCoro::Task<> _ok(Runner runner, QString tool, QStringList args);

} // namespace zoradoza::cleanup
