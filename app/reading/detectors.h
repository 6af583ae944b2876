#pragma once

#include "app/reading/snapshot.h"

namespace zoradoza {

enum class FindingKind { stuck, idleDaemon, runawayAgent, waitLoop, swap, forgottenServer };
QString findingKindName(FindingKind kind);

struct Finding
{
    FindingKind kind = FindingKind::stuck;
    std::optional<Group> group{};
    QString text{};
    Severity severity = Severity::warn;
    QString action{};
    QList<qint64> pids{};
};

// Duration words of the findings ("42 minuti", "un'ora", "3 ore", "2 giorni").
QString since(qint64 seconds);

// The concrete problems of one reading, most severe first. `swapHistory` is the recent
// swap-used samples in bytes, oldest first.
QList<Finding> detect(const QList<Proc> &procs, const QList<Group> &groups, const Stats &stats,
                      const QList<qint64> &swapHistory);

} // namespace zoradoza
