#pragma once

#include "app/cleanup/candidate.h"
#include "app/platform/places.h"
#include "app/platform/runner.h"
#include "app/platform/trash.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace zoradoza::cleanup {

// What cleaning touches: the user's places as the scan saw them, the runner that starts git,
// xcrun and docker, and how long each of those may take.
struct CleanOptions
{
    Places places;
    // The places as they are when cleaning starts: an XDG folder re-pointed since the scan
    // protects its new place. None: `places`.
    PlacesReader reread;
    Runner runner;
    // Dates the Trash's items, and names the second item of a name in the macOS Trash
    // ("node_modules 1718000000000").
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // Called after each candidate, in the thread that cleans: how many are done of how many.
    std::function<void(int done, int total)> progress;
    std::chrono::milliseconds gitTimeout = std::chrono::minutes(2);
    // The tools' own delete commands can take long on a full machine, but not for ever.
    std::chrono::milliseconds toolTimeout = std::chrono::minutes(30);
    // How the Trash renames (none: the system's rename that never replaces); tests put in one
    // that fails or changes the disk at a chosen step.
    TrashRename trashRename;
};

// A candidate that cleaning did not clean, with the reason for the user. Normally it is whole
// where it was; when a move and then putting it back failed, `reason` says where each of its
// parts is now and `leftInTrash` names what stayed in the Trash (restorable from there).
struct Untouched
{
    Candidate candidate;
    QString reason;
    QStringList leftInTrash;
};

// Removes the chosen candidates one after the other, in the given order: files go to the
// Trash, simulators, runtimes and container data are deleted by their own tools. Each path is
// followed again from the home folder and moved only when it still leads to the objects the
// scan recorded, unchanged, holds no mount point, other volume, protected folder or anything
// that cannot be examined, and is not protected itself; a project that became active and a
// worktree that gained work are left; a moved worktree's own record is removed from its
// repository. A candidate moves whole: when one of its paths fails, those already moved are
// put back. A candidate whose cleaning fails is returned with the reason (one refused by the
// scan too); "report" candidates are skipped and never returned. Never throws.
QCoro::Task<QList<Untouched>> clean(QList<Candidate> candidates, CleanOptions input);

// clean() in a background worker, so the interface stays responsive: `progress` is then
// called in that worker.
QCoro::Task<QList<Untouched>> cleanOffThread(QList<Candidate> candidates, CleanOptions input);

// Runs `tool` (no shell) and succeeds on exit code 0; otherwise throws Error naming the tool,
// its arguments and what it printed on its standard error. A tool still running after
// `timeout` is stopped and fails.
QCoro::Task<> runToSuccess(Runner runner, QString tool, QStringList args,
                  std::optional<std::chrono::milliseconds> timeout = std::nullopt);

} // namespace zoradoza::cleanup
