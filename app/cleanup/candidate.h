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
    qint64 sizeBytes = 0; // real size; -1 when the measurement was refused
    // What each path led to at the scan, one chain per path: cleaning moves only these objects.
    QList<IdChain> seen;
    // "projects": the project counted as inactive because nothing in it was newer than this.
    QDateTime staleBefore;

    Mode mode() const { return entry.mode; }
    Risk risk() const { return entry.risk; }
    const QString &after() const { return entry.after; }
    // "report" candidates are only shown: never selectable, cleaned or counted.
    bool cleanable() const { return entry.mode != Mode::report; }
};

// The sum of sizeBytes over the cleanable candidates: every total the user sees.
qint64 realTotal(const QList<Candidate> &candidates);

} // namespace zoradoza::cleanup
