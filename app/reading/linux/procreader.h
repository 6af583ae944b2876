#pragma once

#include "app/reading/snapshot.h"

#include <QHash>
#include <QString>

namespace zoradoza {

// Reads the machine from /proc (and statvfs for the disk) with no child process. Keeps the
// previous sample so each reading's processor share covers the time since the last one.
class ProcReader final
{
public:
    explicit ProcReader(QString procRoot = QStringLiteral("/proc"), QString home = {});

    // One reading. The processor share of a process first seen in this reading is its share
    // since the previous reading's time, or 0 when there was no previous reading.
    Reading read();

    // Start time of `pid` in clock ticks after boot, or -1 when it is gone: a process is the
    // same one while its pid and start time both match.
    qint64 startTime(qint64 pid) const;

    // Tests point these at fixtures.
    void setClockTicks(qint64 ticksPerSecond) { m_ticks = ticksPerSecond; }
    void setPageSize(qint64 bytes) { m_pageSize = bytes; }

private:
    struct Sample
    {
        qint64 startTime = 0;
        qint64 cpuTicks = 0;
    };
    QString m_root;
    QString m_home;
    qint64 m_ticks;
    qint64 m_pageSize;
    QHash<qint64, Sample> m_previous;
    double m_previousUptime = -1;
    QHash<quint64, qint64> m_socketOwner; // socket inode -> pid, from the last fd scan
};

} // namespace zoradoza
