#include "app/startup/launchd.h"

#include "app/platform/applescript.h"
#include "app/platform/places.h"
#include "app/platform/toolpaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace zoradoza {

namespace {

// A property-list value that must be text when present: none when it is missing or of another
// type, and `valid` false in the second case.
std::optional<QString> textValue(const QVariantMap &content, const QString &key, bool &valid)
{
    const auto found = content.constFind(key);
    if (found == content.cend())
        return std::nullopt;
    if (found->typeId() != QMetaType::QString) {
        valid = false;
        return std::nullopt;
    }
    return found->toString();
}

} // namespace

LabelPids parseLaunchctlList(QStringView text)
{
    static const QRegularExpression line(QStringLiteral(R"(^(\d+)\t\S+\t(\S+)$)"));
    LabelPids pids;
    for (const QStringView row : text.split(u'\n')) {
        const auto match = line.match(row);
        if (match.hasMatch())
            pids.insert(match.captured(2), match.capturedView(1).toLongLong());
    }
    return pids;
}

LabelPids parseLaunchctlPrint(QStringView text)
{
    static const QRegularExpression line(QStringLiteral(R"(^\s+(\d+)\s+\S+\s+(\S+)\s*$)"));
    const qsizetype start = text.indexOf(u"services = {");
    if (start < 0)
        return {};
    // A block that is never closed (a cut-off output) is read to the end of the text: the rows
    // it holds are still well-formed service lines.
    const qsizetype end = text.indexOf(u'}', start);
    const QStringView block = end < 0 ? text.mid(start) : text.mid(start, end - start);
    LabelPids pids;
    for (const QStringView row : block.split(u'\n')) {
        const auto match = line.match(row);
        if (match.hasMatch() && match.capturedView(1) != u"0")
            pids.insert(match.captured(2), match.capturedView(1).toLongLong());
    }
    return pids;
}

QSet<QString> parseDisabled(QStringView text)
{
    static const QRegularExpression entry(QStringLiteral(R"re("([^"]+)" => (disabled|true))re"));
    QSet<QString> labels;
    auto matches = entry.globalMatch(text);
    while (matches.hasNext())
        labels.insert(matches.next().captured(1));
    return labels;
}

std::optional<QVariantMap> parsePlistJson(const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

QStringList launchDirs(const QString &home, const QString &systemRoot)
{
    const QString systemLibrary = systemRoot + macSystem::library;
    return {Places::under(home, Platform::Mac).library + QStringLiteral("/LaunchAgents"),
            systemLibrary + QStringLiteral("/LaunchAgents"), systemLibrary + QStringLiteral("/LaunchDaemons")};
}

QList<StartupItem> buildStartup(const QSet<QString> &disabled, const PlistMap &plists, const QString &systemRoot)
{
    QList<StartupItem> items;
    for (const auto &[path, content] : plists) {
        // A "Label" or "Program" that is not text means a property list launchd would reject:
        // the file is left out rather than guessed at.
        bool valid = true;
        const std::optional<QString> label = textValue(content, QStringLiteral("Label"), valid);
        const std::optional<QString> program = textValue(content, QStringLiteral("Program"), valid);
        if (!valid || !label)
            continue;
        StartupKind kind;
        if (path.contains(u"/LaunchDaemons/"))
            kind = StartupKind::daemon;
        else if (path.contains(u"/LaunchAgents/"))
            kind = StartupKind::agent;
        else
            continue;
        if (label->startsWith(u"com.apple."))
            continue;
        QStringList arguments;
        for (const QVariant &argument : content.value(QStringLiteral("ProgramArguments")).toList())
            arguments.append(argument.toString());
        const QString executable = program ? *program : arguments.value(0);
        const QVariant off = content.value(QStringLiteral("Disabled"));
        items.append(StartupItem{
            .label = *label,
            .name = friendlyName(*label, executable),
            .vendor = bundleName(executable).value_or(vendorOf(*label)),
            .path = path,
            .program = executable,
            .kind = kind,
            .disabled = (off.typeId() == QMetaType::Bool && off.toBool()) || disabled.contains(*label),
            .allUsers = path.startsWith(QString(systemRoot + macSystem::library + u'/')),
            .arguments = arguments,
        });
    }
    return items;
}

QList<QStringList> launchctlSteps(const QString &domain, const StartupItem &item, bool enable)
{
    const QString target = domain + u'/' + item.label;
    if (enable)
        return {{QStringLiteral("enable"), target}, {QStringLiteral("bootstrap"), domain, item.path}};
    return {{QStringLiteral("bootout"), target}, {QStringLiteral("disable"), target}};
}

QString privilegedCommandLine(const QList<QStringList> &steps)
{
    QStringList commands;
    for (const QStringList &step : steps) {
        QString command = tool::launchctl + u' ' + step[0] + u' ' + step[1];
        if (step.size() > 2)
            command += QStringLiteral(" '") + step[2] + u'\'';
        commands.append(command);
    }
    return commands.join(QStringLiteral("; "));
}

QStringList administratorArguments(const QString &commandLine)
{
    return appleScriptArguments({QStringLiteral("do shell script (item 1 of argv) with administrator privileges")}, {commandLine});
}

} // namespace zoradoza
