#pragma once

#include "app/history/foldermonitor.h"
#include "app/history/history.h"
#include "app/platform/json.h"
#include "app/reading/reading.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace zoradoza {

class Monitor;

// One series of a metric family: its labels, in order, and its value.
struct MetricSample
{
    QList<std::pair<QString, QString>> labels{};
    double value = 0;
};

// A gauge family of the Prometheus text format. Every figure we export is a gauge: each is a
// state of the machine now, none counts events.
struct MetricFamily
{
    QString name;
    QString help;
    QList<MetricSample> samples{};
};

// At most this many apps get their own series: the label set stays bounded on a busy machine.
inline constexpr qsizetype metricsAppLimit = 20;

// The preferences key of the folder the running app writes its metrics file into.
inline constexpr QStringView metricsDirKey = u"metricsDir";
// The file node_exporter's textfile collector reads from that folder.
inline constexpr QStringView metricsFileName = u"zoradoza.prom";

// The families of one reading and its diagnosis: the verdict, heaviest apps and findings, the
// machine's figures and how long work waited, and from `history` (only read) the last measured
// size of each of `folders` and the time until the disk is full. A folder whose `bytes` is known
// uses it; one being measured uses its latest sample; one never measured is left out. Families
// without a series are left out.
QList<MetricFamily> machineMetrics(const Reading &reading, const Diagnosis &diagnosis, const History &history,
                                   const QList<Folder> &folders);

// The Prometheus text exposition format: HELP and TYPE before each family's samples.
QByteArray metricsText(const QList<MetricFamily> &families);
// For scripts: {"metrics": [{"name", "help", "samples": [{"labels": {...}, "value"}]}]}.
Json metricsJson(const QList<MetricFamily> &families);

// A label value as the text format writes it between double quotes: backslash, double quote
// and line feed escaped.
QString escapeLabelValue(QStringView value);

// Replaces DIR/zoradoza.prom with `text` in one step: the text goes to a temporary file in the
// same folder, named so that the textfile collector (which reads only "*.prom") ignores it, and
// is then renamed over the old file, so a reader sees the old file or the new one, never half
// of one. The file is readable by everyone, as the collector usually runs as its own user.
// DIR must be a real folder, not a link, owned by the user or by the administrator; both files
// are made relative to it. Throws Error naming the folder on failure; no temporary file is left
// behind.
void writeMetricsFile(const QString &dir, const QByteArray &text);

// Makes the running app rewrite DIR/zoradoza.prom after every reading the monitor's loop takes,
// with the diagnosis the loop made of it, the history and the folders measured. A failed write
// is handed to `failed` with its message; the next reading tries again.
void exportMetrics(const Monitor &monitor, const QString &dir, std::function<void(const QString &message)> failed);

} // namespace zoradoza
