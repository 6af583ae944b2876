#include "app/history/history.h"

#include "app/platform/error.h"
#include "app/platform/json.h"
#include "app/platform/privatefolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace zoradoza {

namespace {

constexpr qint64 closeAfter = 3600;     // seconds between kept samples
constexpr qint64 keepFor = 2592000;     // 30 days
constexpr qint64 rateWindow = 604800;   // 7 days
constexpr qint64 minimumSpan = 3600;
constexpr qint64 day = 86400;

// An app's series is called "__app__/" + the start time of its oldest process + "/" + its name:
// plain [time, bytes] samples under a key of their own, which any reader of the file takes as
// one more series.
const QString appPrefix = QStringLiteral("__app__/");
constexpr qint64 appKeepFor = 48 * 3600;
constexpr qsizetype maxApps = 30;
// Start times a little apart are one start: the macOS reading derives them from the elapsed time
// ps prints, which ticks in whole seconds.
constexpr qint64 sameStart = 5;

struct AppKey
{
    qint64 started = 0;
    QString name;
};

std::optional<AppKey> appKey(const QString &key)
{
    if (!key.startsWith(appPrefix))
        return std::nullopt;
    const qsizetype slash = key.indexOf(u'/', appPrefix.size());
    bool ok = false;
    const qint64 started = slash < 0 ? 0 : QStringView(key).sliced(appPrefix.size(), slash - appPrefix.size()).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return AppKey{.started = started, .name = key.sliced(slash + 1)};
}

void removeKey(History &history, const QString &key)
{
    history.keys.removeOne(key);
    history.series.remove(key);
}

// Whether `value` is a whole number: the JSON reader keeps those as 64-bit integers and a
// number with a fraction as a double.
bool isInteger(const QJsonValue &value)
{
    return value.toVariant().typeId() == QMetaType::LongLong;
}

std::optional<Series> readSeries(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    Series series;
    for (const QJsonValue &element : value.toArray()) {
        const QJsonArray pair = element.toArray();
        if (!element.isArray() || pair.size() != 2 || !isInteger(pair[0]) || !isInteger(pair[1]))
            return std::nullopt;
        series.append({pair[0].toInteger(), pair[1].toInteger()});
    }
    return series;
}

// QJsonObject sorts its members by name, but the history keeps the file's order. In a valid
// history the only strings are the member names of the top-level object, so a scan of that
// level finds them in file order.
QStringList memberOrder(const QByteArray &json)
{
    QStringList names;
    int depth = 0;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == '"') {
            qsizetype end = i + 1;
            while (json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            const QByteArray literal = '[' + json.mid(i, end - i + 1) + ']';
            const QString name = QJsonDocument::fromJson(literal).array().first().toString();
            if (depth == 1 && !names.contains(name))
                names.append(name);
            i = end;
        }
    }
    return names;
}

Json encode(const History &history)
{
    QList<Json::Member> members;
    for (const QString &key : history.keys) {
        QList<Json> samples;
        for (const Sample &sample : history.series.value(key))
            samples.append(Json::array({sample[0], sample[1]}));
        members.append({key, Json::array(samples)});
    }
    return Json::object(members);
}

} // namespace

const Series *History::find(const QString &key) const
{
    const auto it = series.constFind(key);
    return it == series.cend() ? nullptr : &*it;
}

QString historyFile(const Places &places)
{
    return places.dataHome + QStringLiteral("/Zoradoza/history.json");
}

History loadHistory(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return {};
    return parseHistory(bytes);
}

History parseHistory(const QByteArray &bytes)
{
    if (!bytes.isValidUtf8())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();
    History history;
    for (auto it = object.begin(); it != object.end(); ++it) {
        std::optional<Series> series = readSeries(it.value());
        if (!series)
            return {};
        history.series.insert(it.key(), std::move(*series));
    }
    history.keys = memberOrder(bytes);
    return history;
}

void saveHistory(const History &history, const QString &file)
{
    // The history names the apps the user runs and the folders they watch: the user's alone.
    try {
        makePrivateFolder(QFileInfo(file).absolutePath());
    } catch (const Error &error) {
        throw Error(file + QStringLiteral(": ") + error.message());
    }
    // Written beside the file and renamed over it, so a save cut short by a crash or a full
    // disk leaves the previous history readable.
    // A short write (file size limit, full disk) is not reported as an error by write(): the
    // count is checked, and an uncommitted QSaveFile removes its temporary file.
    const QByteArray text = encode(history).toJson();
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(text) != text.size() || !out.commit())
        throw Error(QCoreApplication::translate("History", "%1: non si scrive (%2)").arg(file, out.errorString()));
}

void addSample(History &history, const QString &key, qint64 time, qint64 value)
{
    if (!history.series.contains(key))
        history.keys.append(key);
    Series &series = history.series[key];
    if (series.size() >= 2 && time - series[series.size() - 2][0] < closeAfter)
        series.last() = {time, value};
    else
        series.append({time, value});
    series.removeIf([time](const Sample &sample) { return time - sample[0] > keepFor; });
}

std::optional<double> perDay(const Series *series)
{
    if (!series || series->size() < 2)
        return std::nullopt;
    const Sample &last = series->last();
    const Sample &first = *std::find_if(series->cbegin(), series->cend(), [&last](const Sample &sample) {
        return last[0] - sample[0] <= rateWindow;
    });
    const qint64 span = last[0] - first[0];
    if (span < minimumSpan)
        return std::nullopt;
    return static_cast<double>((last[1] - first[1]) * day) / static_cast<double>(span);
}

bool appSampleDue(const History &history, qint64 time)
{
    for (const QString &key : history.keys) {
        if (!key.startsWith(appPrefix))
            continue;
        const auto series = history.series.constFind(key);
        if (series != history.series.cend() && !series->isEmpty() && time - series->last()[0] < closeAfter)
            return false;
    }
    return true;
}

void addAppSamples(History &history, const QList<AppFigure> &apps, qint64 time)
{
    for (const AppFigure &app : apps) {
        if (app.started <= 0)
            continue;
        QString current;
        for (const QString &key : std::as_const(history.keys)) {
            const std::optional<AppKey> parsed = appKey(key);
            if (parsed && parsed->name == app.name) {
                current = key;
                break;
            }
        }
        // A restarted app starts a series of its own: memory from before the restart says
        // nothing about the process now running.
        if (!current.isEmpty() && std::abs(appKey(current)->started - app.started) > sameStart) {
            removeKey(history, current);
            current.clear();
        }
        if (current.isEmpty()) {
            current = appPrefix + QString::number(app.started) + u'/' + app.name;
            history.keys.append(current);
        }
        history.series[current].append({time, app.mem});
    }
    // Each series keeps two days; an app out of sight for that long goes, and then the apps
    // sampled longest ago until 30 are left.
    QList<std::pair<qint64, QString>> byLast;
    for (const QString &key : QStringList(history.keys)) {
        if (!key.startsWith(appPrefix))
            continue;
        Series &series = history.series[key];
        series.removeIf([time](const Sample &sample) { return time - sample[0] > appKeepFor; });
        if (series.isEmpty())
            removeKey(history, key);
        else
            byLast.append({series.last()[0], key});
    }
    std::stable_sort(byLast.begin(), byLast.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 0; i < byLast.size() - maxApps; ++i)
        removeKey(history, byLast[i].second);
}

AppMemory appMemory(const History &history)
{
    AppMemory apps;
    for (const QString &key : history.keys) {
        if (const std::optional<AppKey> parsed = appKey(key))
            apps.insert(parsed->name, history.series.value(key));
    }
    return apps;
}

HistoryStore::HistoryStore(QString file)
    : m_file(std::move(file))
    , m_history(loadHistory(m_file))
{
}

HistoryStore::~HistoryStore()
{
    try {
        save();
    } catch (const Error &) {
        // Nobody is left to tell: the next start keeps the file of the last successful save.
    }
}

void HistoryStore::save() const
{
    saveHistory(m_history, m_file);
}

} // namespace zoradoza
