#pragma once

#include "app/platform/places.h"
#include "app/reading/growth.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace zoradoza {

// [whole seconds since the epoch, bytes]
using Sample = std::array<qint64, 2>;
// Samples in the order they were added, oldest first.
using Series = QList<Sample>;

// The key of the series of the disk's used bytes, beside the folders' series keyed by path.
inline const QString diskUsedKey = QStringLiteral("__disk_used__");

// Named size series kept for up to 30 days. Keys stay in the order they were first added,
// which is also their order in the file.
struct History
{
    QStringList keys;
    QHash<QString, Series> series;

    // The series of `key`, or nullptr when there is none.
    const Series *find(const QString &key) const;

    friend bool operator==(const History &, const History &) = default;
};

// Where the history of the user of `places` lives between runs: "Zoradoza/history.json" in
// their data folder (a Mac's Application Support, the freedesktop data folder on Linux).
QString historyFile(const Places &places);

// The history held by the text of a history file. Never fails: text that is not UTF-8 JSON, or
// has any malformed member, gives an empty history.
History parseHistory(const QByteArray &bytes);

// parseHistory of the file's contents; a missing or unreadable file gives an empty history.
History loadHistory(const QString &file);

// Replaces the file atomically, creating its folder; throws Error naming the file on failure.
// A failed save leaves the previous file as it was.
void saveHistory(const History &history, const QString &file);

// Adds [time, value] to the series of `key`, keeping it at about one sample an hour plus a
// moving last sample, and drops that series' samples older than 30 days before `time`.
void addSample(History &history, const QString &key, qint64 time, qint64 value);

// Growth in value units per day over the last week of `series`; none without at least an hour
// of data.
std::optional<double> perDay(const Series *series);

// One app at the hour's sample: its memory and when its oldest process started.
struct AppFigure
{
    QString name;
    qint64 mem = 0;
    qint64 started = 0; // seconds since the epoch
};

// Whether the apps are due for their hourly sample at `time`: none has a sample from the last
// hour.
bool appSampleDue(const History &history, qint64 time);
// The hour's sample of the heaviest apps (`apps`, the caller keeps them to the ten heaviest):
// each app's memory joins its series, which starts again when the app's start time changed (it
// was restarted). A series keeps 48 hours; the history keeps the 30 apps sampled last. The apps'
// series sit behind the other series and never change them, and a history file with them
// still loads in a reader that knows nothing of apps.
void addAppSamples(History &history, const QList<AppFigure> &apps, qint64 time);
// The memory series of every app the history follows, since its latest start.
AppMemory appMemory(const History &history);

// The history the running app adds to, and the file that keeps it: loaded when made, saved when
// asked and when it goes away. The monitor loop and the folder sizes share one.
class HistoryStore
{
public:
    explicit HistoryStore(QString file);
    // Saves; when that fails the file of the last successful save stays, as nobody is left to tell.
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    History &history() { return m_history; }
    const History &history() const { return m_history; }
    // saveHistory to the file.
    void save() const;

private:
    QString m_file;
    History m_history;
};

} // namespace zoradoza
