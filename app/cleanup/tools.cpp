#include "app/cleanup/tools.h"

#include "app/platform/error.h"
#include "app/platform/toolpaths.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace zoradoza::cleanup {

namespace {

// Decimal units, as the container tool prints them.
constexpr std::array<std::pair<const char16_t *, double>, 6> kUnits{{
    {u"B", 1.0},
    {u"kB", 1e3},
    {u"KB", 1e3},
    {u"MB", 1e6},
    {u"GB", 1e9},
    {u"TB", 1e12},
}};

// Sizes from the tools end below this many bytes, so that they and their sums stay within
// qint64: anything larger is not a size a disk holds.
constexpr double kLargestSize = 1e18;

Error unexpected(const QString &what)
{
    return Error(u"xcrun simctl: risposta inattesa ("_s + what + u')');
}

// The simulator tool's answer, or none when it cannot start or fails.
QCoro::Task<std::optional<QString>> simctlOutput(const Runner &runner, QStringList args)
{
    try {
        const ToolResult result = co_await runner.run(tool::xcrun, args);
        if (result.exitCode != 0)
            co_return std::nullopt;
        co_return result.out;
    } catch (const Error &) {
        co_return std::nullopt;
    }
}

// The simulator tool's JSON answer, or none when it is not JSON.
std::optional<QJsonValue> simctlJson(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

QJsonObject devicesOf(const QJsonValue &list)
{
    const QJsonValue devices = list.toObject().value(u"devices");
    if (!devices.isObject())
        throw unexpected(u"manca \"devices\""_s);
    return devices.toObject();
}

QJsonArray devicesArray(const QJsonValue &value)
{
    if (!value.isArray())
        throw unexpected(u"\"devices\" senza lista"_s);
    return value.toArray();
}

// A value the tool gave as a string or a number, as text.
QString asText(const QJsonValue &value)
{
    return value.isString() ? value.toString() : value.toVariant().toString();
}

// A device id becomes one piece of a path: anything that could leave the devices folder is
// not a device id.
bool plainName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/');
}

} // namespace

std::optional<ToolAt> dockerTool(const Runner &runner, const QString &home, Platform platform)
{
    const auto present = [](const QString &path) {
        const QFileInfo info(path);
        return info.exists() && !info.isDir();
    };
    for (const QString &fixed : platform == Platform::Mac ? tool::macDocker : tool::linuxDocker) {
        if (present(runner.path(fixed)))
            return ToolAt{runner, fixed};
    }
    const QString inHome = home + u"/.docker/bin/docker"_s;
    if (present(inHome))
        return ToolAt{Runner(), inHome};
    return std::nullopt;
}

QCoro::Task<QList<Candidate>> unavailableSimulators(Runner runner, Entry entry, Places places)
{
    if (places.platform != Platform::Mac)
        co_return {};
    // Argument lists are built before each co_await: GCC 12 cannot keep a braced list alive
    // across a suspension.
    const QStringList args{u"simctl"_s, u"list"_s, u"devices"_s, u"unavailable"_s, u"-j"_s};
    const auto list = co_await simctlOutput(runner, args);
    if (!list)
        co_return {};
    co_return parseUnavailableSimulators(*list, entry, places.simulatorDevices);
}

QList<Candidate> parseUnavailableSimulators(const QString &json, const Entry &entry, const QString &devicesFolder)
{
    const auto list = simctlJson(json);
    if (!list)
        return {};
    QStringList paths;
    int count = 0;
    const QJsonObject devices = devicesOf(*list);
    for (const QJsonValue runtime : devices) {
        for (const QJsonValue device : devicesArray(runtime)) {
            const QJsonValue udid = device.toObject().value(u"udid");
            if (!udid.isString())
                throw unexpected(u"un simulatore senza \"udid\""_s);
            ++count;
            if (plainName(udid.toString()))
                paths.append(devicesFolder + u'/' + udid.toString());
        }
    }
    if (count == 0)
        return {};
    QList<Candidate> found;
    found.append({.entry = entry, .label = entry.name + u" ("_s + QString::number(count) + u')', .paths = paths});
    return found;
}

QCoro::Task<QList<Candidate>> unusedRuntimes(Runner runner, Entry entry, Places places)
{
    if (places.platform != Platform::Mac)
        co_return {};
    const QStringList runtimeArgs{u"simctl"_s, u"runtime"_s, u"list"_s, u"-j"_s};
    const auto runtimes = co_await simctlOutput(runner, runtimeArgs);
    const QStringList deviceArgs{u"simctl"_s, u"list"_s, u"devices"_s, u"-j"_s};
    const auto devices = co_await simctlOutput(runner, deviceArgs);
    if (!runtimes || !devices)
        co_return {};
    co_return parseUnusedRuntimes(*runtimes, *devices, entry);
}

QList<Candidate> parseUnusedRuntimes(const QString &runtimesJson, const QString &devicesJson, const Entry &entry)
{
    const auto runtimes = simctlJson(runtimesJson);
    const auto devices = simctlJson(devicesJson);
    if (!runtimes || !devices)
        return {};
    QSet<QString> inUse;
    const QJsonObject byRuntime = devicesOf(*devices);
    for (auto it = byRuntime.begin(); it != byRuntime.end(); ++it) {
        if (!devicesArray(it.value()).isEmpty())
            inUse.insert(it.key());
    }
    if (!runtimes->isObject())
        throw unexpected(u"la lista dei runtime non è un oggetto"_s);
    QList<Candidate> candidates;
    for (const QJsonValue value : runtimes->toObject()) {
        const QJsonObject runtime = value.toObject();
        if (runtime.value(u"deletable") != QJsonValue(true)
            || inUse.contains(runtime.value(u"runtimeIdentifier").toString()))
            continue;
        const QJsonValue size = runtime.value(u"sizeBytes");
        if (!size.isDouble())
            throw unexpected(u"un runtime senza \"sizeBytes\" numerico"_s);
        const QVariant number = size.toVariant();
        const double approximate = size.toDouble();
        if (!(approximate >= 0 && approximate < kLargestSize))
            throw unexpected(u"un runtime con \"sizeBytes\" fuori misura"_s);
        const qint64 bytes = number.typeId() == QMetaType::LongLong ? number.toLongLong()
                                                                    : qint64(std::trunc(approximate));
        const QString platformId = asText(runtime.value(u"platformIdentifier"));
        const QString shown = platformId.contains(u"iphone") ? u"iOS"_s : platformId;
        const QJsonValue identifier = runtime.value(u"identifier");
        candidates.append({
            .entry = entry,
            .label = entry.name + u": "_s + shown + u' ' + asText(runtime.value(u"version"))
                     + u" ("_s + asText(runtime.value(u"build")) + u')',
            .identifier = identifier.isString() ? std::optional(identifier.toString()) : std::nullopt,
            .sizeBytes = bytes,
        });
    }
    return candidates;
}

QCoro::Task<QList<Candidate>> dockerReclaimable(Runner runner, Entry entry, Places places)
{
    const auto tool = dockerTool(runner, places.home, places.platform);
    if (!tool)
        co_return {};
    const QStringList args{u"system"_s, u"df"_s, u"--format"_s, u"{{.Type}}\t{{.Reclaimable}}"_s};
    const ToolResult result = co_await tool->runner.run(tool->path, args);
    if (result.exitCode != 0)
        co_return {};
    const qint64 total = parseDockerReclaimable(result.out);
    if (total <= 0)
        co_return {};
    QList<Candidate> found;
    found.append({.entry = entry, .label = entry.name, .sizeBytes = total});
    co_return found;
}

qint64 parseDockerReclaimable(const QString &text)
{
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    qint64 total = 0;
    for (const QString &line : text.split(lineBreak)) {
        const QStringList pieces = line.split(u'\t');
        if (pieces.first().contains(u"Volume"))
            continue;
        total += parseDockerSize(pieces.value(1));
        // Each size is below kLargestSize, so the sum cannot overflow before this check.
        if (total >= qint64(kLargestSize))
            throw Error(u"docker: spazio recuperabile fuori misura"_s);
    }
    return total;
}

qint64 parseDockerSize(const QString &text)
{
    static const QRegularExpression amount(QStringLiteral(R"(^\s*(-?[\d.]+(?:e[+-]?\d+)?)\s*([kKMGT]?B))"));
    const QRegularExpressionMatch match = amount.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const double number = match.captured(1).toDouble(&ok);
    if (ok && number < 0)
        return 0;
    const QString unit = match.captured(2);
    const auto row = std::find_if(kUnits.begin(), kUnits.end(),
                                  [&unit](const auto &r) { return unit == QStringView(r.first); });
    const double bytes = row == kUnits.end() ? 0 : number * row->second;
    if (!ok || !(bytes < kLargestSize))
        throw Error(u"docker: dimensione illeggibile \""_s + text + u'"');
    return std::llround(bytes);
}

} // namespace zoradoza::cleanup
