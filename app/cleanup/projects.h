#pragma once

#include "app/platform/runner.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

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

// What a folder's `.git` file says: true when it points into a main repository's worktrees
// folder (a linked worktree), false otherwise (a submodule's); none when it is not UTF-8 text.
std::optional<bool> linksWorktree(const QByteArray &gitFile);

// True when every line of `git status --porcelain --ignored` is an ignored path ("!! ") with a
// regenerable folder or file (build output, dependencies) among its pieces.
bool onlyRegenerableIgnored(const QString &status);
// True when an entry of `git ls-files -v -z` is one git was told not to look at: marked
// assume-unchanged (a lower-case tag) or skip-worktree ("S"). Edits to such files never show
// in the status, so they would be lost unseen.
bool hidesEdits(const QString &entries);

// True when removing the worktree at `folder` loses nothing: no changes, no untracked files
// (listed whatever the settings say), no files whose edits git was told to hide
// (skip-worktree, assume-unchanged), only regenerable ignored files, and HEAD contained in the
// first default branch that exists.
// Git failures give false; a git that cannot start throws Error.
// Each git run may take `timeout`, when given.
QCoro::Task<bool> worktreeSafe(Runner runner, QString folder,
                               std::optional<std::chrono::milliseconds> timeout = std::nullopt);

} // namespace zoradoza::cleanup
