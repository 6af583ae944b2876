#include "app/remote/remote.h"

#include "app/platform/json.h"
#include "app/platform/networkread.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace zoradoza {

namespace {

const QString refreshKey = QStringLiteral("remote.refresh");
const QString deviceKey = QStringLiteral("remote.device");
constexpr qsizetype maxCulprits = 5;
// The sign-in is renewed this long before the backend says it expires.
constexpr std::chrono::seconds renewEarly{60};
// Bounds an announced lifetime (a negative one is already over) so that adding it to the clock
// cannot overflow.
constexpr qint64 longestLifetime = 10LL * 365 * 86400;
// The backend's answers are a sign-in object or a row or two; anything far larger is not one.
constexpr qint64 largestAnswer = 1024 * 1024;

// The summary and the sign-in tokens travel encrypted. Plain http is allowed only to a backend
// on this machine, whose traffic no network sees.
bool encrypted(const QUrl &address)
{
    if (address.scheme() == u"https")
        return true;
    return address.scheme() == u"http" && QHostAddress(address.host()).isLoopback();
}

bool isInteger(const QJsonValue &value)
{
    return value.toVariant().typeId() == QMetaType::LongLong;
}

} // namespace

SignIn parseSignIn(const std::optional<QJsonValue> &answer)
{
    const QJsonObject object = answer ? answer->toObject() : QJsonObject();
    const QJsonValue access = object.value(u"access_token");
    const QJsonValue expires = object.value(u"expires_in");
    const QJsonValue refresh = object.value(u"refresh_token");
    if (!access.isString() || !object.value(u"user").toObject().value(u"id").isString() || !isInteger(expires)
        || !refresh.isString())
        throw Error(QStringLiteral("accesso al servizio companion: risposta senza access_token, user.id, expires_in o refresh_token"));
    return {.accessToken = access.toString(), .expiresIn = expires.toInteger(), .refreshToken = refresh.toString()};
}

QString parseDeviceId(const std::optional<QJsonValue> &answer)
{
    const QJsonArray rows = answer ? answer->toArray() : QJsonArray();
    const QJsonValue id = rows.isEmpty() ? QJsonValue() : rows.first().toObject().value(u"id");
    if (!answer || !answer->isArray() || !id.isString())
        throw Error(QStringLiteral("registrazione del dispositivo: la risposta non è un elenco di righe con un id"));
    return id.toString();
}

std::optional<QJsonValue> decodeAnswer(const QByteArray &answer, QStringView request)
{
    if (!answer.isValidUtf8())
        throw Error(request % QStringLiteral(": la risposta non è testo UTF-8"));
    if (answer.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError)
        throw Error(request % QStringLiteral(": la risposta non è JSON"));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QString isoUtc(SummaryTime at)
{
    using namespace std::chrono;
    const sys_days day = floor<days>(at);
    const year_month_day date(day);
    const hh_mm_ss<microseconds> time(at - day);
    const qint64 micros = time.subseconds().count();
    const QChar zero(u'0');
    QString text = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                       .arg(static_cast<int>(date.year()), 4, 10, zero)
                       .arg(static_cast<unsigned>(date.month()), 2, 10, zero)
                       .arg(static_cast<unsigned>(date.day()), 2, 10, zero)
                       .arg(time.hours().count(), 2, 10, zero)
                       .arg(time.minutes().count(), 2, 10, zero)
                       .arg(time.seconds().count(), 2, 10, zero)
                       .arg(micros / 1000, 3, 10, zero);
    if (micros % 1000 != 0)
        text += QStringLiteral("%1").arg(micros % 1000, 3, 10, zero);
    return text + u'Z';
}

MachineSummary MachineSummary::of(const Verdict &verdict, const Stats &stats, const QList<Group> &groups)
{
    QList<Culprit> culprits;
    for (const Group &group : groups.first(std::min(groups.size(), maxCulprits)))
        culprits.append({.name = group.name, .mem = group.mem});
    return {
        .area = verdict.area,
        .severity = verdict.severity,
        .title = verdict.title,
        .detail = verdict.detail,
        .culprits = culprits,
        .swapUsed = stats.swapUsed,
        .swapTotal = stats.swapTotal,
        .diskFree = stats.diskFree,
        .diskTotal = stats.diskTotal,
        .at = std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now()),
    };
}

Json MachineSummary::toJson() const
{
    QList<Json> culpritList;
    for (const Culprit &culprit : culprits)
        culpritList.append(Json::object({{u"name"_qs, culprit.name}, {u"mem"_qs, culprit.mem}}));
    return Json::object({
        {u"area"_qs, area},
        {u"severity"_qs, severityName(severity)},
        {u"title"_qs, title},
        {u"detail"_qs, detail},
        {u"culprits"_qs, Json::array(culpritList)},
        {u"swapUsed"_qs, swapUsed},
        {u"swapTotal"_qs, swapTotal},
        {u"diskFree"_qs, diskFree},
        {u"diskTotal"_qs, diskTotal},
        {u"at"_qs, isoUtc(at)},
    });
}

QByteArray MachineSummary::toJsonText() const
{
    return toJson().toJson();
}

RemoteError::RemoteError(int status, QString body)
    : Error(QStringLiteral("RemoteError(") + QString::number(status) + QStringLiteral("): ") + body)
    , status(status)
    , body(std::move(body))
{
}

Remote::Remote(RemoteConfig config, std::shared_ptr<KeyStore> keys, std::shared_ptr<Preferences> preferences,
               QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_keys(std::move(keys))
    , m_preferences(std::move(preferences))
{
}

RemoteConfig builtRemoteConfig()
{
    return {
        .enabled = ZORADOZA_REMOTE_ENABLED != 0,
        .baseUrl = QStringLiteral(ZORADOZA_REMOTE_URL),
        .apiKey = QStringLiteral(ZORADOZA_REMOTE_KEY),
        .hostName = QHostInfo::localHostName(),
    };
}

void Remote::startUploading(SummaryProvider provider)
{
    if (!m_config.enabled || m_timer)
        return;
    m_provider = std::move(provider);
    tick();
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer->start(m_config.uploadInterval);
}

QCoro::Task<> Remote::tick()
{
    try {
        const MachineSummary summary = co_await m_provider();
        co_await upload(summary);
    } catch (const std::exception &) {
        // Dropped: the next tick starts again from the beginning.
    }
}

QCoro::Task<> Remote::upload(MachineSummary summary)
{
    // (Request bodies are built before each co_await: GCC 12 rejects braced lists inside one.)
    const QString id = co_await deviceId();
    const QByteArray row =
        Json::object({{u"summary"_qs, summary.toJson()}, {u"updated_at"_qs, isoUtc(summary.at)}}).toJson();
    co_await req("PATCH", QStringLiteral("/rest/v1/devices?id=eq.") + QString::fromLatin1(QUrl::toPercentEncoding(id)), row);
    if (shouldPush(m_lastSeverity, summary.severity, m_lastPush, summary.at)) {
        m_lastPush = summary.at;
        const QByteArray notice = Json::object({{u"device_id"_qs, id}}).toJson();
        co_await req("POST", QStringLiteral("/functions/v1/notify"), notice);
    }
    m_lastSeverity = summary.severity;
}

bool Remote::shouldPush(std::optional<Severity> previous, Severity current, std::optional<SummaryTime> lastPush,
                        SummaryTime now)
{
    return current == Severity::bad && previous != Severity::bad
        && (!lastPush || now - *lastPush >= std::chrono::hours(1));
}

QCoro::Task<> Remote::session()
{
    if (m_accessToken && std::chrono::system_clock::now() < m_expiresAt)
        co_return;
    std::optional<QJsonValue> answer;
    if (const std::optional<QString> refresh = co_await m_keys->read(refreshKey)) {
        const QByteArray renewal = Json::object({{u"refresh_token"_qs, *refresh}}).toJson();
        try {
            answer = co_await req("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"), renewal, false);
        } catch (const RemoteError &) {
            // The backend refused the token: sign up as a new anonymous user below.
        }
    }
    if (!answer) {
        answer = co_await req("POST", QStringLiteral("/auth/v1/signup"), "{}", false);
        // The new user owns no device row.
        m_preferences->remove(deviceKey);
    }
    const SignIn signIn = parseSignIn(answer);
    m_accessToken = signIn.accessToken;
    m_expiresAt = std::chrono::system_clock::now()
        + std::chrono::seconds(std::clamp(signIn.expiresIn, qint64(0), longestLifetime)) - renewEarly;
    co_await m_keys->write(refreshKey, signIn.refreshToken);
}

QCoro::Task<QString> Remote::deviceId()
{
    co_await session();
    const QString stored = m_preferences->value(deviceKey).toString();
    if (!stored.isEmpty())
        co_return stored;
    static const QRegularExpression localSuffix(QStringLiteral("\\.local$"));
    const QString name = QString(m_config.hostName).remove(localSuffix);
    const QByteArray registration = Json::object({{u"name"_qs, name}}).toJson();
    const Headers prefer{{"Prefer", "return=representation"}};
    const std::optional<QJsonValue> answer =
        co_await req("POST", QStringLiteral("/rest/v1/devices"), registration, true, prefer);
    const QString id = parseDeviceId(answer);
    m_preferences->setValue(deviceKey, id);
    co_return id;
}

QCoro::Task<std::optional<QJsonValue>> Remote::req(QByteArray method, QString path, QByteArray body, bool auth,
                                                   Headers headers)
{
    const QString url = m_config.baseUrl + path;
    const QString what = QString::fromLatin1(method) + u' ' + url;
    if (!encrypted(QUrl(url)))
        throw Error(what + QStringLiteral(": il servizio companion si raggiunge solo in https"));
    if (auth)
        co_await session();
    // One client per request, closed when the request ends, whichever way it ends.
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(static_cast<int>(m_config.timeout.count()));
    // A redirection is an answer like any other of status 300 or more, not something to follow.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("apikey", m_config.apiKey.toUtf8());
    request.setRawHeader("Authorization", "Bearer " + (auth ? m_accessToken.value_or(QString()) : m_config.apiKey).toUtf8());
    request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    const std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method, body));
    const QByteArray answer = co_await readAnswer(reply.get(), largestAnswer);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw Error(what + QStringLiteral(": ") + reply->errorString());
    if (!answer.isValidUtf8())
        throw Error(what + QStringLiteral(": la risposta non è testo UTF-8"));
    if (status.toInt() >= 300)
        throw RemoteError(status.toInt(), QString::fromUtf8(answer));
    if (reply->error() != QNetworkReply::NoError)
        throw Error(what + QStringLiteral(": ") + reply->errorString());
    co_return decodeAnswer(answer, what);
}

} // namespace zoradoza
