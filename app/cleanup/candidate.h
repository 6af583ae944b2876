#pragma once

#include "app/cleanup/catalog.h"
#include "app/cleanup/identity.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradoza::cleanup {

// One cleanup offer: what the scan found for one catalog entry, with its real size.
struct Candidate
{
    Entry entry;   // decides how it is shown (risk, after) and cleaned (mode)
    QString label; // the text shown for it, home shortened to "~"
    QStringList paths; // absolute; empty for "simruntime" and "docker"
    std::optional<QString> identifier; // the runtime's identifier for "simruntime"
    // Real size: what emptying the Trash gives back after cleaning it (blocks of files with a
    // link outside left out); -1 when the measurement was refused.
    qint64 sizeBytes = 0;
    // Blocks of files that also have a hard link outside the candidate: they go to the Trash
    // with it, but emptying the Trash frees none of them.
    qint64 sharedBytes = 0;
    // Why the candidate is only shown and never cleaned: something inside could not be opened,
    // examined or listed. None: it may be cleaned.
    std::optional<QString> refusal;
    // What each path led to at the scan, one chain per path: cleaning moves only these objects.
    QList<IdChain> seen;
    // "projects": the project counted as inactive because nothing in it was newer than this.
    QDateTime staleBefore;

    Mode mode() const { return entry.mode; }
    Risk risk() const { return entry.risk; }
    const QString &after() const { return entry.after; }
    // "report" candidates and refused ones are only shown: never selectable, cleaned or counted.
    bool cleanable() const { return entry.mode != Mode::report && !refusal; }
};

// The sum of sizeBytes over the cleanable candidates.
qint64 realTotal(const QList<Candidate> &candidates);
// The sum of sharedBytes over the cleanable candidates.
qint64 sharedTotal(const QList<Candidate> &candidates);

} // namespace zoradoza::cleanup
