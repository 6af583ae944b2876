#include "app/reading/report.h"

#include "app/platform/printable.h"
#include "app/reading/detectors.h"
#include "app/reading/format.h"
#include "app/reading/verdict.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace zoradoza {

Report makeReport(ReadingPtr reading, const Words &words, const QList<qint64> &swapHistory, const AppMemory &apps, qint64 now)
{
    Report report{.reading = std::move(reading)};
    const Reading &r = *report.reading;
    report.verdict = verdict(r.stats, r.groups, words);
    CommandLineCache memory;
    report.findings = detect(r.procs, r.groups, r.stats, swapHistory, memory, apps, now);
    return report;
}

namespace {

QString padded(const QString &text, qsizetype width)
{
    return text.size() >= width ? text.left(width - 1) + u"… " : text.leftJustified(width);
}

} // namespace

QString reportText(const Report &report)
{
    const Reading &r = *report.reading;
    QString out;
    out += printable(report.verdict.title) + u'\n';
    out += printable(report.verdict.detail) + u"\n\n";
    out += QCoreApplication::translate("Report", "I 5 CHE PESANO DI PIÙ") + u'\n';
    for (qsizetype i = 0; i < std::min<qsizetype>(5, r.groups.size()); ++i) {
        const Group &g = r.groups[i];
        out += u"  " + padded(printable(displayName(g.name)), 28) + memoryText(g.mem).rightJustified(9) + u"   CPU "
            + percent(g.cpu).rightJustified(5);
        if (g.launcher)
            out += u"   " + QCoreApplication::translate("Report", "avviato da %1").arg(printable(displayName(*g.launcher)));
        if (g.container)
            out += u"   " + QCoreApplication::translate("Report", "container %1").arg(printable(g.container->image));
        out += u'\n';
    }
    if (!report.findings.isEmpty()) {
        out += u'\n' + QCoreApplication::translate("Report", "DA CONTROLLARE") + u'\n';
        for (const Finding &f : report.findings) {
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
        });
    }
    QJsonArray findings;
    for (const Finding &f : report.findings) {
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
             {QStringLiteral("area"), report.verdict.area},
             {QStringLiteral("severity"), severityName(report.verdict.severity)},
             {QStringLiteral("title"), report.verdict.title},
             {QStringLiteral("detail"), report.verdict.detail},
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
         }},
        {QStringLiteral("groups"), groups},
        {QStringLiteral("findings"), findings},
    };
}

int reportStatus(const Report &report)
{
    return static_cast<int>(report.verdict.severity);
}

} // namespace zoradoza
