#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace zoradoza {

// An app's memory since its oldest process started, about one sample an hour:
// [seconds since the epoch, bytes], oldest first.
using MemorySeries = QList<std::array<qint64, 2>>;
// The memory series of the apps the history follows, by app name.
using AppMemory = QHash<QString, MemorySeries>;

// How much an app grew: from its first sample to now, over `span` seconds.
struct Growth
{
    qint64 from = 0;
    qint64 to = 0;
    qint64 span = 0;

    friend bool operator==(const Growth &, const Growth &) = default;
};

// Whether an app whose memory is `current` at `now` keeps growing: over at least three hours
// since the first sample of `series` it grew by at least half and at least one gibibyte,
// steadily (more than half of the hourly steps up, and a robust trend, the median of the
// pairwise slopes, accounting for at least half of the rise, so one spike does not count), and
// it is still at its high now. None otherwise.
std::optional<Growth> memoryGrowth(const MemorySeries &series, qint64 now, qint64 current);

} // namespace zoradoza
