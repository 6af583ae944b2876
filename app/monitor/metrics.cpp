/*
 * Turns a reading, its diagnosis and the history into gauge families, and renders those as
 * Prometheus text or as JSON. Both renderings start from the same list, so a figure added in
 * machineMetrics shows up in each. For the file export, exportMetrics listens to the monitor loop
 * and, at each new reading, passes the families through metricsText to writeMetricsFile. That last
 * step builds the whole file under a temporary name and renames it into place, so a collector
 * reads either the old figures or the new ones, not a half-written mix.
 */
#include "app/monitor/metrics.h"

#include "app/monitor/monitor.h"
#include "app/platform/error.h"
#include "app/platform/fileat.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoradoza {

namespace {

constexpr double secondsPerDay = 24 * 60 * 60;

MetricFamily gauge(const char16_t *name, const char16_t *help, double value)
{
    // The one sample has no labels, so metricsText writes it without braces, as in "zoradoza_load1
    // 0.5".
    return {QString::fromUtf16(name), QString::fromUtf16(help), {{.value = value}}};
}

// The heaviest apps by memory, at most metricsAppLimit. Two groups of the same name would give
// two series with one label set, which the format forbids: their figures are summed.
QList<Group> heaviestApps(QList<Group> groups)
{
    QList<Group> apps;
    // Maps a name to its position in `apps`. Positions stay valid while the list grows, and the
    // sort below comes after the last lookup, since it would make them wrong.
    QHash<QString, qsizetype> index;
    for (const Group &group : groups) {
        const auto found = index.constFind(group.name);
        if (found != index.constEnd()) {
            apps[*found].mem += group.mem;
            apps[*found].cpu += group.cpu;
            continue;
        }
        index.insert(group.name, apps.size());
        apps.append(group);
    }
    // Sorting waits until the names are merged, because the sum decides the rank: two groups of
    // one name with 300 MB and 400 MB count as 700 MB and come before an app of 600 MB. Apps with
    // equal memory keep the order of the reading.
    std::stable_sort(apps.begin(), apps.end(), [](const Group &a, const Group &b) { return a.mem > b.mem; });
    if (apps.size() > metricsAppLimit)
        apps.resize(metricsAppLimit);
    return apps;
}

std::optional<qint64> latestSize(const History &history, const Folder &folder)
{
    // Zero is a real size, that of an empty folder; a negative count means this run has no figure
    // yet, and the newest sample of the history stands in for it. With neither, the folder gets no
    // series rather than a false zero.
    if (folder.bytes >= 0)
        return folder.bytes;
    const Series *series = history.find(folder.path);
    if (!series || series->isEmpty())
        return std::nullopt;
    return series->last()[1];
}

// Prometheus reads Go's float syntax: integers as they are, others in the shortest form that
// reads back to the same double.
QByteArray number(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// HELP text escapes backslash and line feed.
QString escapeHelp(QString text)
{
    // The backslash goes first: done second, it would double the one just written for a line feed,
    // and the reader would see a backslash and an "n" instead of a line break.
    return text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
}

} // namespace

// Families are appended even when nothing filled them; the removal at the end sorts that out, so a
// new figure that may be missing needs no check of its own here.
QList<MetricFamily> machineMetrics(const Reading &reading, const Diagnosis &diagnosis, const History &history,
                                   const QList<Folder> &folders)
{
    const Stats &stats = reading.stats;
    QList<MetricFamily> families;
    // The cast exports the enumerator's number, so the numbering told in the help text has to stay
    // in step with Severity.
    families.append(gauge(u"zoradoza_verdict_severity", u"Severity of the verdict: 0 ok, 1 warn, 2 bad.",
                          static_cast<double>(diagnosis.verdict.severity)));

    MetricFamily memory{QStringLiteral("zoradoza_app_memory_bytes"),
                        QStringLiteral("Memory of all processes of an app, for the heaviest apps.")};
    MetricFamily cpu{QStringLiteral("zoradoza_app_cpu_ratio"),
                     QStringLiteral("Processor use of all processes of an app, 1 being one full core.")};
    MetricFamily disk{QStringLiteral("zoradoza_app_disk_bytes_per_second"),
                      QStringLiteral("Bytes a second all processes of an app made the disk read or write.")};
    for (const Group &app : heaviestApps(reading.groups)) {
        memory.samples.append({{{QStringLiteral("app"), app.name}}, static_cast<double>(app.mem)});
        // The group's figure is a percentage of one core, the exported one a ratio: 250 becomes
        // 2.5, two and a half cores.
        cpu.samples.append({{{QStringLiteral("app"), app.name}}, app.cpu / 100});
        disk.samples.append({{{QStringLiteral("app"), app.name}, {QStringLiteral("direction"), QStringLiteral("read")}}, app.diskRead});
        disk.samples.append({{{QStringLiteral("app"), app.name}, {QStringLiteral("direction"), QStringLiteral("write")}}, app.diskWrite});
    }
    families.append(memory);
    families.append(cpu);
    families.append(disk);

    // Every kind is written, a zero included, so that a dashboard's series does not vanish
    // when a problem goes away.
    MetricFamily findings{QStringLiteral("zoradoza_findings"), QStringLiteral("Problems found in the reading, by kind.")};
    for (const FindingKind kind : allFindingKinds) {
        const auto count = std::count_if(diagnosis.findings.begin(), diagnosis.findings.end(),
                                         [kind](const Finding &finding) { return finding.kind == kind; });
        findings.samples.append({{{QStringLiteral("kind"), findingKindName(kind)}}, static_cast<double>(count)});
    }
    families.append(findings);

    // The kernel's own figures of waiting, where it gives them.
    MetricFamily pressure{QStringLiteral("zoradoza_pressure_ratio"),
                          QStringLiteral("Share of the last ten seconds in which some (at least one) or full (every busy) "
                                         "task waited for the resource.")};
    // Adds two samples for a resource, "some" and "full", or none when the reading lacks its
    // figure. With all three resources missing the family stays empty and is dropped at the end.
    const auto stall = [&pressure](const char16_t *resource, const std::optional<Stall> &figure) {
        if (!figure)
            return;
        for (const auto &[kind, value] : {std::pair(u"some", figure->some), std::pair(u"full", figure->full)}) {
            pressure.samples.append({{{QStringLiteral("resource"), QString::fromUtf16(resource)}, {QStringLiteral("kind"), QString::fromUtf16(kind)}},
                                     value});
        }
    };
    stall(u"cpu", stats.pressure.cpu);
    stall(u"io", stats.pressure.io);
    stall(u"memory", stats.pressure.memory);
    families.append(pressure);
    MetricFamily paging{QStringLiteral("zoradoza_swap_paging_bytes_per_second"),
                        QStringLiteral("Bytes a second read back from swap (in) and written to it (out), over about ten seconds.")};
    // The two directions are independent: with the figure for "in" alone, one sample is written,
    // and the missing one is left out instead of reading as zero.
    for (const auto &[direction, value] : {std::pair(u"in", stats.pressure.swapIn), std::pair(u"out", stats.pressure.swapOut)}) {
        if (value)
            paging.samples.append({{{QStringLiteral("direction"), QString::fromUtf16(direction)}}, *value});
    }
    families.append(paging);

    families.append(gauge(u"zoradoza_memory_total_bytes", u"Physical memory of the machine.", double(stats.memTotal)));
    families.append(gauge(u"zoradoza_swap_used_bytes", u"Swap in use.", double(stats.swapUsed)));
    families.append(gauge(u"zoradoza_swap_total_bytes", u"Swap available in all.", double(stats.swapTotal)));
    families.append(gauge(u"zoradoza_load1", u"Load average over the last minute.", stats.load));
    families.append(gauge(u"zoradoza_cpu_cores", u"Logical processors of the machine.", double(stats.cpus)));
    families.append(gauge(u"zoradoza_disk_free_bytes", u"Free space of the file system holding the home folder.",
                          double(stats.diskFree)));
    families.append(gauge(u"zoradoza_disk_total_bytes", u"Size of the file system holding the home folder.",
                          double(stats.diskTotal)));

    MetricFamily sizes{QStringLiteral("zoradoza_folder_size_bytes"),
                       QStringLiteral("Size of a watched folder at its last measurement.")};
    QSet<QString> seen;
    for (const Folder &folder : folders) {
        // A path gives one series at most, as the format allows no repeated label set. It is
        // marked as seen only once a size is found, so an entry without one does not keep a later
        // entry of the same path from supplying it.
        const std::optional<qint64> bytes = latestSize(history, folder);
        if (!bytes || seen.contains(folder.path))
            continue;
        seen.insert(folder.path);
        sizes.samples.append({{{QStringLiteral("folder"), folder.name}, {QStringLiteral("path"), folder.path}}, double(*bytes)});
    }
    families.append(sizes);

    // The rate is in bytes a day, hence the factor: 50 GB free at 2 GB a day is 25 days, exported
    // as 2160000 seconds. Without a forecast the family is not added at all, so a missing series
    // means "not filling up" or "not known" and never "full now".
    const DiskForecast forecast = diskForecast(history, stats.diskFree);
    if (forecast.days && forecast.rate) {
        families.append(gauge(u"zoradoza_disk_full_in_seconds",
                              u"Time until the disk is full at the growth of the last week; absent while it does not grow.",
                              double(stats.diskFree) / *forecast.rate * secondsPerDay));
    }

    // Without this, a family with no samples would still put its HELP and TYPE lines in the text
    // and an empty entry in the JSON.
    families.removeIf([](const MetricFamily &family) { return family.samples.isEmpty(); });
    return families;
}

// Label values stand between quotes, so unlike HELP text they need the quote escaped too. One pass
// over the input means an added backslash is never escaped again: a"b\c becomes a\"b\\c.
QString escapeLabelValue(QStringView value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'"')
            escaped += QStringLiteral("\\\"");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else
            escaped += c;
    }
    return escaped;
}

// HELP and TYPE come once for a family, followed by its samples, one to a line. Family and label
// names are written as they are, so they must already be valid Prometheus names; only help texts
// and label values are escaped.
QByteArray metricsText(const QList<MetricFamily> &families)
{
    QByteArray out;
    for (const MetricFamily &family : families) {
        const QByteArray name = family.name.toUtf8();
        out += "# HELP " + name + ' ' + escapeHelp(family.help).toUtf8() + '\n';
        out += "# TYPE " + name + " gauge\n";
        for (const MetricSample &sample : family.samples) {
            out += name;
            if (!sample.labels.isEmpty()) {
                out += '{';
                for (qsizetype i = 0; i < sample.labels.size(); ++i) {
                    if (i > 0)
                        out += ',';
                    out += sample.labels[i].first.toUtf8() + "=\"" + escapeLabelValue(sample.labels[i].second).toUtf8() + '"';
                }
                out += '}';
            }
            out += ' ' + number(sample.value) + '\n';
        }
    }
    return out;
}

Json metricsJson(const QList<MetricFamily> &families)
{
    QList<Json> list;
    for (const MetricFamily &family : families) {
        QList<Json> samples;
        for (const MetricSample &sample : family.samples) {
            QList<Json::Member> labels;
            // The value goes in unescaped: escapeLabelValue serves the text format, and using it
            // here would leave extra backslashes in what a JSON reader gets.
            for (const auto &[name, value] : sample.labels)
                labels.append({name, value});
            samples.append(Json::object({{QStringLiteral("labels"), Json::object(labels)}, {QStringLiteral("value"), sample.value}}));
        }
        list.append(Json::object({{QStringLiteral("name"), family.name},
                                  {QStringLiteral("help"), family.help},
                                  {QStringLiteral("samples"), Json::array(samples)}}));
    }
    return Json::object({{QStringLiteral("metrics"), Json::array(list)}});
}

// Throws Error on any failure, with the reason in the message. The old metrics file stays
// untouched until the final rename, so after a failed step the collector still finds the previous
// figures.
void writeMetricsFile(const QString &dir, const QByteArray &text)
{
    const auto failed = [&dir](const QString &reason) {
        return Error(QCoreApplication::translate("Metrics", "non riesco a scrivere le metriche in %1: %2").arg(dir, reason));
    };
    // Reads errno at the moment of the call, so it has to run before another system call can
    // overwrite the value.
    const auto systemError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    // The folder itself, never through a link: a shared collector folder is where another user
    // would plant one, to have the file written wherever it leads. Everything below is written
    // relative to the folder opened here.
    const Fd folder = openFolderAt(AT_FDCWD, QFile::encodeName(dir).constData());
    if (!folder.valid())
        throw failed(errno == ELOOP || errno == ENOTDIR
                         ? QCoreApplication::translate("Metrics", "non è una cartella (forse un collegamento)")
                         : systemError());
    // A folder of another user lets its owner swap the file under the collector's feet.
    const std::optional<FileStat> folderStat = statOf(folder.get());
    if (!folderStat)
        throw failed(systemError());
    // Only the current user and root pass: run as user 1000, a folder owned by 1000 or 0 is
    // accepted and one owned by 1001 refused. The owner comes from the opened descriptor, so it is
    // that of the folder written to below, even if the path has since come to mean another.
    if (folderStat->owner != ::geteuid() && folderStat->owner != 0)
        throw failed(QCoreApplication::translate("Metrics", "la cartella appartiene a un altro utente"));

    // Ends in ".tmp", so the collector, which reads "*.prom" only, never sees it.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        temporary = ".zoradoza-" + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
        // O_EXCL makes the call fail if the name exists, even as a link, so nothing already there
        // is opened or overwritten. A taken name leads to a new random one, up to eight tries; any
        // other error ends the loop at once, with errno still telling why.
        fd = ::openat(folder.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw failed(systemError());
    const Fd file(fd);
    // Removes the temporary file and returns the error for the caller to throw. The reason is an
    // argument, so its text is made from errno before unlinkat can change it.
    const auto discard = [&](const QString &reason) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return failed(reason);
    };
    for (qsizetype written = 0; written < text.size();) {
        // One write may take only part of the text: if 4096 of 10000 bytes went through, the next
        // round starts at offset 4096 with 5904 left. An interrupted call is repeated from the
        // same offset.
        const ssize_t n = ::write(file.get(), text.constData() + written, static_cast<std::size_t>(text.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw discard(systemError());
        written += n;
    }
    // The collector usually runs as its own user; the user's umask must not hide the file from it.
    if (::fchmod(file.get(), 0644) != 0)
        throw discard(systemError());
    // The data reaches the disk before the rename makes it the file, so a crash cannot leave an
    // empty file under the final name.
    if (::fsync(file.get()) != 0)
        throw discard(systemError());
    // rename replaces the old file in one step.
    const QByteArray target = QFile::encodeName(metricsFileName.toString());
    // Both names are relative to the opened folder, which keeps them on one file system, as rename
    // requires, and in the folder whose owner was checked.
    if (::renameat(folder.get(), temporary.constData(), folder.get(), target.constData()) != 0)
        throw discard(systemError());
}

// Subscribes and returns; nothing is written until the loop next signals a change. The slot holds
// references to the loop and the folder sizes, so both must live as long as the signal can fire.
// `failed` may be empty, in which case errors pass silently.
void exportMetrics(const Monitor &monitor, const QString &dir, std::function<void(const QString &message)> failed)
{
    // Shared, because the slot's captures are constant within it: the pointer cannot change but
    // the reading it leads to can, and so is remembered from one signal to the next.
    auto last = std::make_shared<ReadingPtr>();
    const MonitorLoop &loop = monitor.loop();
    const FolderSizes &sizes = monitor.folders();
    QObject::connect(&loop, &MonitorLoop::changed, &loop, [&loop, &sizes, dir, last, failed = std::move(failed)] {
        // The signal may also come for changes that bring no new reading; those are skipped, so a
        // new folder size alone waits for the next reading. The reading is remembered before the
        // write, which means a failed write is not repeated for it: the next reading tries again.
        const ReadingPtr &reading = loop.reading();
        if (!reading || reading == *last)
            return;
        *last = reading;
        try {
            writeMetricsFile(dir, metricsText(machineMetrics(*reading, loop.diagnosis(), loop.history(), sizes.folders())));
        } catch (const Error &error) {
            // An unwritable folder is reported at each new reading for as long as it lasts, and
            // the connection stays in place, so the export resumes by itself once writing works.
            if (failed)
                failed(error.message());
        }
    });
}

} // namespace zoradoza
