#include "app/reading/report.h"

#include "app/platform/printable.h"
#include "app/reading/diagnosis.h"
#include "app/reading/format.h"
#include "app/reading/rules.h"
#include "app/reading/verdict.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace zoradoza {

Report makeReport(ReadingPtr reading, const Words &words, const QList<double> &swapHistory, const AppMemory &apps, qint64 now)
{
    CommandLineCache memory;
    Diagnosis diagnosis = diagnose(*reading, words, swapHistory, memory, apps, now);
    return {.reading = std::move(reading), .diagnosis = std::move(diagnosis)};
}

namespace {

QString padded(const QString &text, qsizetype width)
{
    return text.size() >= width ? text.left(width - 1) + u"… " : text.leftJustified(width);
}

// "In attesa negli ultimi 10 s: processore 62%, memoria 1%, disco 3%", where the kernel measures it.
QString waitingLine(const Pressure &pressure)
{
    QStringList parts;
    const auto part = [&parts](const char *label, const std::optional<Stall> &stall) {
        if (stall)
            parts.append(QCoreApplication::translate("Report", label) + u' ' + percent(stall->some * 100));
    };
    part(QT_TRANSLATE_NOOP("Report", "processore"), pressure.cpu);
    part(QT_TRANSLATE_NOOP("Report", "memoria"), pressure.memory);
    part(QT_TRANSLATE_NOOP("Report", "disco"), pressure.io);
    if (parts.isEmpty())
        return {};
    return QCoreApplication::translate("Report", "In attesa negli ultimi 10 s: %1").arg(parts.join(QStringLiteral(", "))) + u'\n';
}

} // namespace

QString reportText(const Report &report)
{
    const Reading &r = *report.reading;
    const Verdict &verdict = report.diagnosis.verdict;
    QString out;
    out += printable(verdict.title) + u'\n';
    out += printable(verdict.detail) + u'\n';
    out += waitingLine(r.stats.pressure) + u'\n';
    out += QCoreApplication::translate("Report", "I 5 CHE PESANO DI PIÙ") + u'\n';
    for (qsizetype i = 0; i < std::min<qsizetype>(5, r.groups.size()); ++i) {
        const Group &g = r.groups[i];
        out += u"  " + padded(printable(displayName(g.name)), 28) + memoryText(g.mem).rightJustified(9) + u"   CPU "
            + percent(g.cpu).rightJustified(5);
        if (g.launcher)
            out += u"   " + QCoreApplication::translate("Report", "avviato da %1").arg(printable(displayName(*g.launcher)));
        if (g.container)
            out += u"   " + QCoreApplication::translate("Report", "container %1").arg(printable(g.container->image));
        if (g.diskRead + g.diskWrite >= rules::culpritDisk)
            out += u"   " + QCoreApplication::translate("Report", "disco %1").arg(mbPerSecond(g.diskRead + g.diskWrite));
        if (const QString waited = appWaitedText(g); !waited.isEmpty())
            out += u"   " + waited;
        out += u'\n';
    }
    const QList<Finding> &findings = report.diagnosis.findings;
    if (!findings.isEmpty()) {
        out += u'\n' + QCoreApplication::translate("Report", "DA CONTROLLARE") + u'\n';
        for (const Finding &f : findings) {
            const QString mark = f.severity == Severity::bad ? QStringLiteral("[!!]") : QStringLiteral("[! ]");
            out += u"  " + mark + u' ' + printable(f.text);
            if (!f.action.isEmpty() && !f.pids.isEmpty())
                out += u"  → " + f.action;
            out += u'\n';
        }
    }
    return out;
}

namespace {

// null, or the container the group stands for.
QJsonValue containerJson(const std::optional<Container> &container)
{
    if (!container)
        return QJsonValue::Null;
    return QJsonObject{
        {QStringLiteral("id"), container->id},
        {QStringLiteral("name"), container->name},
        {QStringLiteral("image"), container->image},
        {QStringLiteral("engine"), container->engine},
    };
}

QJsonArray pidArray(const QList<qint64> &pids)
{
    QJsonArray array;
    for (const qint64 pid : pids)
        array.append(pid);
    return array;
}

// A figure the system may not give: null when it does not.
template <typename T>
QJsonValue optional(const std::optional<T> &value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue stallJson(const std::optional<Stall> &stall)
{
    if (!stall)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("some"), stall->some}, {QStringLiteral("full"), stall->full}};
}

QJsonObject pressureJson(const Pressure &pressure)
{
    return {
        {QStringLiteral("cpu"), stallJson(pressure.cpu)},
        {QStringLiteral("io"), stallJson(pressure.io)},
        {QStringLiteral("memory"), stallJson(pressure.memory)},
        {QStringLiteral("swapIn"), optional(pressure.swapIn)},
        {QStringLiteral("swapOut"), optional(pressure.swapOut)},
        {QStringLiteral("majorFaults"), optional(pressure.majorFaults)},
        {QStringLiteral("waitingForDisk"), pressure.waitingForDisk},
        {QStringLiteral("memoryLevel"), optional(pressure.memoryLevel)},
    };
}

QJsonObject heatJson(const Heat &heat)
{
    return {
        {QStringLiteral("temperature"), optional(heat.temperature)},
        {QStringLiteral("limit"), optional(heat.limit)},
        {QStringLiteral("throttled"), heat.throttled},
        {QStringLiteral("busySpeed"), optional(heat.busySpeed)},
        {QStringLiteral("speedLimit"), optional(heat.speedLimit)},
    };
}

QJsonValue waitedJson(const std::optional<AppWaiting> &waited)
{
    if (!waited)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("cpu"), waited->cpu}, {QStringLiteral("memory"), waited->memory},
                       {QStringLiteral("io"), waited->io}};
}

} // namespace

QJsonObject reportJson(const Report &report)
{
    const Reading &r = *report.reading;
    QJsonArray groups;
    for (const Group &g : r.groups) {
        QJsonArray ports;
        for (const int port : g.ports)
            ports.append(port);
        groups.append(QJsonObject{
            {QStringLiteral("name"), g.name},
            {QStringLiteral("mem"), g.mem},
            {QStringLiteral("count"), g.count},
            {QStringLiteral("elapsed"), g.elapsed},
            {QStringLiteral("cpu"), g.cpu},
            {QStringLiteral("launcher"), g.launcher ? QJsonValue(*g.launcher) : QJsonValue()},
            {QStringLiteral("path"), g.path},
            {QStringLiteral("pids"), pidArray(g.pids)},
            {QStringLiteral("ports"), ports},
            {QStringLiteral("protected"), g.isProtected()},
            {QStringLiteral("stuck"), g.stuck()},
            {QStringLiteral("container"), containerJson(g.container)},
            {QStringLiteral("diskRead"), g.diskRead},
            {QStringLiteral("diskWrite"), g.diskWrite},
            {QStringLiteral("majorFaults"), g.majorFaults},
            {QStringLiteral("waitingForDisk"), g.waitingForDisk},
            {QStringLiteral("waited"), waitedJson(g.waited)},
        });
    }
    const Verdict &verdict = report.diagnosis.verdict;
    QJsonArray findings;
    for (const Finding &f : report.diagnosis.findings) {
        findings.append(QJsonObject{
            {QStringLiteral("kind"), findingKindName(f.kind)},
            {QStringLiteral("severity"), severityName(f.severity)},
            {QStringLiteral("text"), f.text},
            {QStringLiteral("action"), f.action},
            {QStringLiteral("pids"), pidArray(f.pids)},
        });
    }
    const Stats &s = r.stats;
    return QJsonObject{
        {QStringLiteral("verdict"),
         QJsonObject{
             {QStringLiteral("area"), verdict.area},
             {QStringLiteral("severity"), severityName(verdict.severity)},
             {QStringLiteral("title"), verdict.title},
             {QStringLiteral("detail"), verdict.detail},
         }},
        {QStringLiteral("stats"),
         QJsonObject{
             {QStringLiteral("memTotal"), s.memTotal},
             {QStringLiteral("swapUsed"), s.swapUsed},
             {QStringLiteral("swapTotal"), s.swapTotal},
             {QStringLiteral("diskFree"), s.diskFree},
             {QStringLiteral("diskTotal"), s.diskTotal},
             {QStringLiteral("cpus"), s.cpus},
             {QStringLiteral("load"), s.load},
             {QStringLiteral("pressure"), pressureJson(s.pressure)},
             {QStringLiteral("heat"), heatJson(s.heat)},
         }},
        {QStringLiteral("groups"), groups},
        {QStringLiteral("findings"), findings},
    };
}

int reportStatus(const Report &report)
{
    return static_cast<int>(report.diagnosis.verdict.severity);
}

} // namespace zoradoza
