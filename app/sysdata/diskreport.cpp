#include "app/sysdata/diskreport.h"

#include "app/platform/error.h"
#include "app/platform/printable.h"
#include "app/reading/format.h"
#include "app/reading/tools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringBuilder>

#include <vector>

namespace zoradoza {

namespace {

Json optionalNumber(const std::optional<double> &value)
{
    return value ? Json(*value) : Json();
}

} // namespace

QCoro::Task<DiskSpace> diskSpace(Platform platform, Runner runner, QString home)
{
    if (platform == Platform::Mac)
        co_return co_await dataVolumeSpace(std::move(runner));
    co_return fileSystemSpace(home);
}

QCoro::Task<DiskReport> makeDiskReport(DiskReportOptions options)
{
    DiskReport report;
    report.disk = co_await diskSpace(options.platform, options.runner, options.places.user.home);
    // Nothing here is saved: the samples only give this run's folders their rates.
    QObject owner;
    report.folders = co_await measureFolders(options.runner, foldersToMeasure(options.places.user, options.watched),
                                             &owner, {});
    report.forecast = diskForecast(options.history, report.disk.free);
    report.growth = growthList(options.history, report.folders);

    // The four du processes run at the same time: every task starts before any is awaited.
    std::vector<QCoro::Task<SysCategory>> measuring;
    for (const Folder &folder : std::as_const(report.folders))
        options.places.shown.append(folder.path);
    for (const SysCategory &category : systemCategories(options.platform, options.places))
        measuring.push_back(measureCategory(options.runner, category));
    for (QCoro::Task<SysCategory> &task : measuring)
        report.system.append(co_await std::move(task));

    report.snapshotsShown = hasLocalSnapshots(options.platform);
    if (report.snapshotsShown)
        report.snapshots = co_await listSnapshots(options.runner);
    co_return report;
}

QString diskReportText(const DiskReport &report)
{
    QString text = QCoreApplication::translate("DiskReport", "Disco: %1 liberi su %2")
                       .arg(gb(report.disk.free), gb(report.disk.total))
        + u"\n\n";
    text += QCoreApplication::translate("DiskReport", "CARTELLE CHE CRESCONO DI NASCOSTO") + u'\n';
    for (const Folder &folder : report.folders)
        text += u"  " % printable(folder.name) % u": " % gb(std::max<qint64>(0, folder.bytes)) % u"  (" % printable(folder.path) % u")\n";
    if (report.folders.isEmpty())
        text += u"  " + QCoreApplication::translate("DiskReport", "Nessuna delle cartelle che tengo d'occhio esiste ancora.") + u'\n';
    text += u'\n' + QCoreApplication::translate("DiskReport", "COSA CRESCE DI PIÙ") + u'\n' + report.forecast.text + u'\n';
    for (const FolderGrowth &row : report.growth)
        text += u"  " % printable(row.name) % u": " % growthText(row.rate) % u'\n';
    if (report.growth.isEmpty())
        text += u"  " + QCoreApplication::translate("DiskReport", "Le cartelle vengono misurate ogni 6 ore.") + u'\n';
    text += u'\n' + QCoreApplication::translate("DiskReport", "DATI DI SISTEMA") + u'\n';
    for (const SysCategory &category : report.system)
        text += u"  " % category.title % u": " % category.sizeText() % u'\n';
    if (report.snapshotsShown) {
        text += u'\n' + QCoreApplication::translate("DiskReport", "SNAPSHOT LOCALI") + u'\n';
        for (const LocalSnapshot &snapshot : report.snapshots) {
            const QString managed = u" (" + QCoreApplication::translate("DiskReport", "gestito da macOS") + u')';
            text += u"  " % printable(snapshot.label()) % (snapshot.dateArg() ? QString() : managed)
                % u'\n';
        }
        if (report.snapshots.isEmpty())
            text += u"  " + QCoreApplication::translate("DiskReport", "Nessuno snapshot locale.") + u'\n';
    }
    return text;
}

Json diskReportJson(const DiskReport &report)
{
    QList<Json> folders;
    for (const Folder &folder : report.folders)
        folders.append(Json::object({{QStringLiteral("name"), folder.name}, {QStringLiteral("path"), folder.path}, {QStringLiteral("bytes"), folder.bytes}}));
    QList<Json> growth;
    for (const FolderGrowth &row : report.growth)
        growth.append(Json::object({{QStringLiteral("name"), row.name}, {QStringLiteral("path"), row.path}, {QStringLiteral("rate"), row.rate}}));
    QList<Json> system;
    for (const SysCategory &category : report.system) {
        system.append(Json::object({{QStringLiteral("title"), category.title}, {QStringLiteral("subtitle"), category.subtitle},
                                    {QStringLiteral("bytes"), category.missing ? Json() : Json(category.bytes)},
                                    {QStringLiteral("partial"), category.partial}}));
    }
    QList<Json> snapshots;
    for (const LocalSnapshot &snapshot : report.snapshots) {
        const std::optional<QString> arg = snapshot.dateArg();
        snapshots.append(Json::object({{QStringLiteral("name"), snapshot.name}, {QStringLiteral("label"), snapshot.label()},
                                       {QStringLiteral("dateArg"), arg ? Json(*arg) : Json()}}));
    }
    const DiskForecast &forecast = report.forecast;
    return Json::object({
        {QStringLiteral("disk"), Json::object({{QStringLiteral("free"), report.disk.free}, {QStringLiteral("total"), report.disk.total}})},
        {QStringLiteral("folders"), Json::array(folders)},
        {QStringLiteral("forecast"), Json::object({{QStringLiteral("rate"), optionalNumber(forecast.rate)},
                                       {QStringLiteral("days"), forecast.days ? Json(*forecast.days) : Json()},
                                       {QStringLiteral("text"), forecast.text}})},
        {QStringLiteral("growth"), Json::array(growth)},
        {QStringLiteral("system"), Json::array(system)},
        {QStringLiteral("snapshots"), Json::array(snapshots)},
    });
}

} // namespace zoradoza
