#pragma once

#include "app/platform/error.h"
#include "app/platform/json.h"
#include "app/platform/services.h"
#include "app/reading/reading.h"
#include "app/remote/keystore.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTimer;

namespace zoradoza {

// A moment with the microsecond resolution the backend records.
using SummaryTime = std::chrono::sys_time<std::chrono::microseconds>;

// `at` in UTC as "YYYY-MM-DDThh:mm:ss.mmmZ", with three more fractional digits (microseconds)
// only when the microsecond part is not 0.
QString isoUtc(SummaryTime at);

struct Culprit
{
    QString name;
    qint64 mem = 0;

    friend bool operator==(const Culprit &, const Culprit &) = default;
};

// The privacy-limited picture of the machine sent to the companion backend: the verdict, the
// five heaviest apps and four disk and swap figures. The apps go by the names the screens show
// them with: a known app's label such as "Xcode", a bundle's or a container's name, or, for a
// program no table knows, its executable's file name. Never a path or an argument.
struct MachineSummary
{
    QString area;
    Severity severity = Severity::ok;
    QString title;
    QString detail;
    QList<Culprit> culprits;
    qint64 swapUsed = 0;
    qint64 swapTotal = 0;
    qint64 diskFree = 0;
    qint64 diskTotal = 0;
    SummaryTime at{};

    // `groups` heaviest first, as a reading holds them; stamped with the current time.
    static MachineSummary of(const Verdict &verdict, const Stats &stats, const QList<Group> &groups);

    // The members in the backend's documented order.
    Json toJson() const;
    // toJson() as compact text.
    QByteArray toJsonText() const;

    friend bool operator==(const MachineSummary &, const MachineSummary &) = default;
};

// What a sign-in answer holds.
struct SignIn
{
    QString accessToken;
    qint64 expiresIn = 0;
    QString refreshToken;
};

// The companion backend's answers, decoded. Each throws Error when the answer is not what the
// backend documents.

// The answer to a sign-up or a renewal: access_token, user.id, expires_in and refresh_token.
SignIn parseSignIn(const std::optional<QJsonValue> &answer);
// The id of the first row of the answer to a device registration.
QString parseDeviceId(const std::optional<QJsonValue> &answer);
// The JSON array or object of an answer's body, none when it is empty; `request` (method and
// address) names it in the message of the error.
std::optional<QJsonValue> decodeAnswer(const QByteArray &answer, QStringView request);

// The backend answered with a status of 300 or more.
class RemoteError : public Error
{
public:
    RemoteError(int status, QString body);

    int status = 0;
    QString body;
};

struct RemoteConfig
{
    bool enabled = false;
    // Scheme and host; every request path is appended to it as text. https, or http to a
    // loopback address.
    QString baseUrl;
    // The backend's public API key.
    QString apiKey;
    std::chrono::milliseconds uploadInterval = std::chrono::seconds(300);
    // The machine's host name; a final ".local" is not sent.
    QString hostName;
    // How long a request may go without any network progress.
    std::chrono::milliseconds timeout = std::chrono::seconds(15);
};

// The companion link as this build is configured: enabled or not, backend address and key,
// and this machine's host name.
RemoteConfig builtRemoteConfig();

// The client of the companion backend: signs in anonymously, registers this machine once and
// uploads a summary every few minutes, asking the backend to notify the phone when the machine
// has just turned critical. Lives as long as the process; nothing it does reaches the user.
class Remote final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Remote)

public:
    using SummaryProvider = std::function<QCoro::Task<MachineSummary>()>;
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    Remote(RemoteConfig config, std::shared_ptr<KeyStore> keys, std::shared_ptr<Preferences> preferences,
           QObject *parent = nullptr);

    // When the link is enabled and uploading has not started yet: one upload now and one every
    // upload interval, each with a fresh summary from `provider`. Failures are dropped.
    void startUploading(SummaryProvider provider);

    // Writes `summary` into this machine's device row and requests a notification when due.
    QCoro::Task<> upload(MachineSummary summary);

    // A notification is due on the transition into `bad`, at most once an hour.
    static bool shouldPush(std::optional<Severity> previous, Severity current,
                           std::optional<SummaryTime> lastPush, SummaryTime now);

    // Makes sure a valid access token is held: renews the sign-in with the stored refresh token,
    // or signs up as a new anonymous user when there is none or the backend refuses it.
    QCoro::Task<> session();

    // This machine's row in the device table, registered on first use.
    QCoro::Task<QString> deviceId();

    // One request with a JSON body (`body` is its text), over https only (plain http only to a
    // backend on this machine). Returns the decoded answer, none for an empty one; throws
    // RemoteError for a status of 300 or more and Error for any other failure, an answer of more
    // than a megabyte included.
    QCoro::Task<std::optional<QJsonValue>> req(QByteArray method, QString path, QByteArray body,
                                               bool auth = true, Headers headers = {});

    const std::optional<QString> &accessToken() const { return m_accessToken; }
    std::chrono::system_clock::time_point expiresAt() const { return m_expiresAt; }
    std::optional<Severity> lastSeverity() const { return m_lastSeverity; }
    std::optional<SummaryTime> lastPush() const { return m_lastPush; }
    // The upload timer; null until uploading starts.
    const QTimer *timer() const { return m_timer; }

private:
    QCoro::Task<> tick();

    const RemoteConfig m_config;
    const std::shared_ptr<KeyStore> m_keys;
    const std::shared_ptr<Preferences> m_preferences;
    SummaryProvider m_provider;
    std::optional<QString> m_accessToken;
    std::chrono::system_clock::time_point m_expiresAt{};
    std::optional<Severity> m_lastSeverity;
    std::optional<SummaryTime> m_lastPush;
    QTimer *m_timer = nullptr;
};

} // namespace zoradoza
