#pragma once

#include "app/platform/runner.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zoradoza::cleanup {

// A folder found under the project roots: a catalog kind (the folder's own name) or
// "worktree" for a linked git worktree.
struct Found
{
    QString kind;
    QString folder;
    bool operator==(const Found &) const = default;
};

// Walks `roots` (existing folders) once, down to six levels, without following links: every
// folder named one of `kinds` (not descended into) and every linked worktree. Unlistable
// folders are skipped; a `.git` file that cannot be read fails with Error.
QList<Found> findInProjects(const QStringList &roots, const QSet<QString> &kinds);

// The newest modification time of the files of a project (three levels deep, build and
// dependency folders skipped) and of its git index; the epoch start when there is none.
QDateTime lastActivity(const QString &folder);

// True when removing the worktree at `folder` loses nothing: no changes, no untracked files
// (listed whatever the settings say), no files whose edits git was told to hide
// (skip-worktree, assume-unchanged), only regenerable ignored files, and HEAD contained in the
// first default branch that exists.
// Git failures give false; a git that cannot start throws Error.
// Each git run may take `timeout`, when given.
QCoro::Task<bool> worktreeSafe(Runner runner, QString folder,
                               std::optional<std::chrono::milliseconds> timeout = std::nullopt);

} // namespace zoradoza::cleanup
