#pragma once

#include "app/cleanup/blacklist.h"
#include "app/cleanup/candidate.h"
#include "app/cleanup/catalog.h"
#include "app/platform/places.h"
#include "app/platform/runner.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

namespace zoradoza::cleanup {

// Everything a scan touches, copied into its worker.
struct ScanOptions
{
    Catalog catalog;
    Places places;  // the user's home folder, XDG folders and Trash, and whose rules apply
    Runner runner;  // starts git, xcrun and docker (under its tool root)
    QDateTime now = QDateTime::currentDateTime(); // projects idle since before now − staleness are inactive
};

struct ScanResult
{
    QList<Candidate> candidates; // largest first, each with sizeBytes > 0
    // What the scan could not look at, for the user: an entry whose folder it may not read.
    QStringList notes;
    // How many kinds of data the catalog had the scan look for, so an empty result can say so.
    qsizetype kinds = 0;
};

// The whole scan on the calling thread: finds, protects, drops nested candidates, measures
// and sorts; records what each path leads to, so cleaning acts on the same objects. Child
// processes are waited for one at a time. Throws Error on the failures that void the whole
// scan (a pattern that cannot be expanded, an unreadable worktree marker, a "projects" entry
// without kind, a tool that cannot start, unexpected tool JSON); an entry whose folder may not
// be read is left out with a note instead.
QCoro::Task<ScanResult> scan(ScanOptions input);

// Runs scan(input) in a background worker with its own event loop and hands back its result
// or rethrows its Error here. Await it from the interface thread.
QCoro::Task<ScanResult> scanOffThread(ScanOptions input);

// Existing paths matching an absolute pattern ("*" and "?" within one name), sorted. A
// matching name that is not valid UTF-8 is never among them (its text would name a look-alike);
// `unnamable`, when given, receives such paths as text. Throws Error when a directory on the
// way cannot be checked or listed, fs::AccessDenied when that is for lack of permission.
QStringList glob(const QString &pattern, QStringList *unnamable = nullptr);

} // namespace zoradoza::cleanup
