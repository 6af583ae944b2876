#include "app/platform/error.h"
#include "app/remote/remote.h"
#include "tests/support/async.h"
#include "tests/support/httpserver.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace std::chrono;
using test::HttpResponse;

namespace {

const QString refreshKey = QStringLiteral("remote.refresh");
const QString deviceKey = QStringLiteral("remote.device");
const QByteArray renewal = "POST /auth/v1/token?grant_type=refresh_token";
const QByteArray signUp = "POST /auth/v1/signup";
const QByteArray registration = "POST /rest/v1/devices";
const QByteArray notify = "POST /functions/v1/notify";

const SummaryTime t0 = sys_days{2024y / March / 5} + 14h;

HttpResponse signIn(const QByteArray &access, const QByteArray &refresh, qint64 expiresIn = 3600)
{
    return HttpResponse::json(200, "{\"access_token\":\"" + access + "\",\"token_type\":\"bearer\",\"expires_in\":"
                                       + QByteArray::number(expiresIn) + ",\"refresh_token\":\"" + refresh
                                       + "\",\"user\":{\"id\":\"user-1\",\"is_anonymous\":true}}");
}

MachineSummary summary(Severity severity, SummaryTime at)
{
    return {
        .area = severity == Severity::ok ? QStringLiteral("ok") : QStringLiteral("memoria"),
        .severity = severity,
        .title = QStringLiteral("Titolo"),
        .detail = QStringLiteral("Dettaglio"),
        .culprits = {{.name = QStringLiteral("Xcode"), .mem = 5000000000}},
        .swapUsed = 1,
        .swapTotal = 2,
        .diskFree = 3,
        .diskTotal = 4,
        .at = at,
    };
}

// A preferences store that counts every use.
class CountingPreferences final : public Preferences
{
public:
    QVariant value(const QString &key) const override
    {
        ++uses;
        return m_values.value(key);
    }
    void setValue(const QString &key, const QVariant &value) override
    {
        ++uses;
        m_values.insert(key, value);
    }
    void remove(const QString &key) override
    {
        ++uses;
        m_values.remove(key);
    }
    mutable int uses = 0;

private:
    QHash<QString, QVariant> m_values;
};

class CountingKeyStore final : public KeyStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        ++uses;
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString, QString) override
    {
        ++uses;
        co_return;
    }
    QCoro::Task<> remove(QString) override
    {
        ++uses;
        co_return;
    }
    int uses = 0;
};

// A backend answering the five requests, and a client with the link enabled pointed at it.
class RemoteTest : public testing::Test
{
protected:
    RemoteTest()
    {
        m_server.on("POST", "/auth/v1/signup", signIn("access-1", "refresh-1"));
        m_server.on("POST", "/auth/v1/token?grant_type=refresh_token", signIn("access-2", "refresh-2"));
        m_server.on("POST", "/rest/v1/devices", HttpResponse::json(201, R"([{"id":"dev-1","name":"Officina"}])"));
        m_server.on("PATCH", "/rest/v1/devices?id=eq.dev-1", HttpResponse{.status = 204});
        m_server.on("PATCH", "/rest/v1/devices?id=eq.dev-9", HttpResponse{.status = 204});
        m_server.on("POST", "/functions/v1/notify", HttpResponse::json(200, R"({"sent":1})"));
    }

    RemoteConfig config() const
    {
        return {.enabled = true, .baseUrl = m_server.url(), .apiKey = QStringLiteral("pub-key"), .hostName = QStringLiteral("Officina.local")};
    }

    // A client that has signed in before: a stored refresh token and device row.
    void knownDevice()
    {
        test::await(m_keys->write(refreshKey, QStringLiteral("refresh-0")));
        m_preferences->setValue(deviceKey, QStringLiteral("dev-9"));
    }

    const test::HttpRequest &request(const QByteArray &line) const
    {
        const qsizetype index = m_server.log().indexOf(line);
        if (index < 0)
            throw std::runtime_error("no request " + line.toStdString());
        return m_server.requests()[index];
    }

    qsizetype count(const QByteArray &line) const { return m_server.log().count(line); }

    test::HttpServer m_server;
    std::shared_ptr<MemoryKeyStore> m_keys = std::make_shared<MemoryKeyStore>();
    std::shared_ptr<MemoryPreferences> m_preferences = std::make_shared<MemoryPreferences>();
    Remote m_remote{config(), m_keys, m_preferences};
};

// The headers the client sets, in the order they were received.
QList<QByteArray> ownHeaders(const test::HttpRequest &request)
{
    QList<QByteArray> names = request.headerNames();
    names.removeIf([](const QByteArray &name) {
        return name != "apikey" && name != "authorization" && name != "content-type" && name != "prefer";
    });
    return names;
}

TEST_F(RemoteTest, FirstUploadSignsUpRegistersAndWritesTheRow)
{
    const MachineSummary first = summary(Severity::warn, t0 + 123456us);
    test::await(m_remote.upload(first));

    EXPECT_EQ(m_server.log(), (QList<QByteArray>{signUp, registration, "PATCH /rest/v1/devices?id=eq.dev-1"}));
    EXPECT_EQ(request(signUp).body, "{}");
    EXPECT_EQ(request(registration).body, R"({"name":"Officina"})");
    EXPECT_EQ(request("PATCH /rest/v1/devices?id=eq.dev-1").body,
              "{\"summary\":" + first.toJsonText() + ",\"updated_at\":\"2024-03-05T14:00:00.123456Z\"}");
    EXPECT_EQ(m_keys->values().value(refreshKey), QStringLiteral("refresh-1"));
    EXPECT_EQ(m_preferences->value(deviceKey).toString(), QStringLiteral("dev-1"));
    EXPECT_EQ(m_remote.accessToken(), QStringLiteral("access-1"));
    EXPECT_EQ(m_remote.lastSeverity(), Severity::warn);
    EXPECT_EQ(m_remote.lastPush(), std::nullopt);
}

TEST_F(RemoteTest, RequestsCarryTheKeyTokenAndJsonTypeInOrder)
{
    test::await(m_remote.upload(summary(Severity::ok, t0)));

    for (const test::HttpRequest &sent : m_server.requests()) {
        SCOPED_TRACE(sent.method.toStdString() + ' ' + sent.target.toStdString());
        EXPECT_EQ(sent.header("apikey"), "pub-key");
        EXPECT_EQ(sent.header("content-type"), "application/json; charset=utf-8");
    }
    // Sign-in requests carry the public key as bearer, the others the access token.
    EXPECT_EQ(request(signUp).header("authorization"), "Bearer pub-key");
    EXPECT_EQ(request(registration).header("authorization"), "Bearer access-1");
    EXPECT_EQ(request("PATCH /rest/v1/devices?id=eq.dev-1").header("authorization"), "Bearer access-1");
    EXPECT_EQ(request(registration).header("prefer"), "return=representation");
    EXPECT_EQ(request("PATCH /rest/v1/devices?id=eq.dev-1").header("prefer"), "");

    EXPECT_EQ(ownHeaders(request(signUp)), (QList<QByteArray>{"apikey", "authorization", "content-type"}));
    EXPECT_EQ(ownHeaders(request(registration)), (QList<QByteArray>{"apikey", "authorization", "content-type", "prefer"}));
}

TEST_F(RemoteTest, LaterUploadsReuseTheSignInAndTheDevice)
{
    test::await(m_remote.upload(summary(Severity::ok, t0)));
    test::await(m_remote.upload(summary(Severity::ok, t0 + 5min)));
    EXPECT_EQ(m_server.log(), (QList<QByteArray>{signUp, registration, "PATCH /rest/v1/devices?id=eq.dev-1",
                                                  "PATCH /rest/v1/devices?id=eq.dev-1"}));
}

TEST_F(RemoteTest, StoredRefreshTokenRenewsTheSignIn)
{
    knownDevice();
    const auto before = system_clock::now();
    test::await(m_remote.upload(summary(Severity::ok, t0)));
    const auto after = system_clock::now();

    EXPECT_EQ(m_server.log(), (QList<QByteArray>{renewal, "PATCH /rest/v1/devices?id=eq.dev-9"}));
    EXPECT_EQ(request(renewal).body, R"({"refresh_token":"refresh-0"})");
    EXPECT_EQ(request(renewal).header("authorization"), "Bearer pub-key");
    EXPECT_EQ(request("PATCH /rest/v1/devices?id=eq.dev-9").header("authorization"), "Bearer access-2");
    EXPECT_EQ(m_keys->values().value(refreshKey), QStringLiteral("refresh-2"));
    EXPECT_EQ(m_preferences->value(deviceKey).toString(), QStringLiteral("dev-9"));
    // Renewed a minute before the announced hour runs out.
    EXPECT_GE(m_remote.expiresAt(), before + 3540s);
    EXPECT_LE(m_remote.expiresAt(), after + 3540s);
}

TEST_F(RemoteTest, RefusedRefreshTokenSignsUpAndForgetsTheDevice)
{
    knownDevice();
    m_server.on("POST", "/auth/v1/token?grant_type=refresh_token",
                HttpResponse::json(401, R"({"error":"invalid_grant"})"));
    test::await(m_remote.upload(summary(Severity::ok, t0)));

    EXPECT_EQ(m_server.log(), (QList<QByteArray>{renewal, signUp, registration, "PATCH /rest/v1/devices?id=eq.dev-1"}));
    EXPECT_EQ(m_preferences->value(deviceKey).toString(), QStringLiteral("dev-1"));
    EXPECT_EQ(m_keys->values().value(refreshKey), QStringLiteral("refresh-1"));
}

TEST_F(RemoteTest, NetworkFailureDuringRenewalNeitherSignsUpNorForgets)
{
    knownDevice();
    m_server.on("POST", "/auth/v1/token?grant_type=refresh_token", HttpResponse{.mode = HttpResponse::Mode::close});
    try {
        test::await(m_remote.upload(summary(Severity::ok, t0)));
        FAIL() << "the upload succeeded";
    } catch (const RemoteError &) {
        FAIL() << "a network failure reported as a backend answer";
    } catch (const Error &) {
    }
    EXPECT_EQ(count(signUp), 0);
    EXPECT_EQ(count(registration), 0);
    EXPECT_EQ(m_keys->values().value(refreshKey), QStringLiteral("refresh-0"));
    EXPECT_EQ(m_preferences->value(deviceKey).toString(), QStringLiteral("dev-9"));
    EXPECT_EQ(m_remote.accessToken(), std::nullopt);
}

struct LifetimeCase
{
    qint64 expiresIn;
    bool renewed;
};

class SignInLifetime : public RemoteTest, public testing::WithParamInterface<LifetimeCase>
{
};

TEST_P(SignInLifetime, RenewedOnlyInItsLastMinute)
{
    m_server.on("POST", "/auth/v1/signup", signIn("access-1", "refresh-1", GetParam().expiresIn));
    test::await(m_remote.upload(summary(Severity::ok, t0)));
    test::await(m_remote.upload(summary(Severity::ok, t0 + 5min)));
    EXPECT_EQ(count(renewal), GetParam().renewed ? 1 : 0);
    EXPECT_EQ(count(signUp), 1);
    if (GetParam().renewed) {
        EXPECT_EQ(request(renewal).body, R"({"refresh_token":"refresh-1"})");
        EXPECT_EQ(m_remote.accessToken(), QStringLiteral("access-2"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SignInLifetime,
                         testing::Values(LifetimeCase{3600, false}, LifetimeCase{60, true}, LifetimeCase{0, true},
                                         // in nanoseconds beyond 64 bits: it wrapped round to a lifetime
                                         // of centuries, and the sign-in was never renewed
                                         LifetimeCase{-13446744073, true}));

struct HostCase
{
    const char *host;
    const char *sent;
};

class HostName : public testing::TestWithParam<HostCase>
{
};

TEST_P(HostName, RegistersWithoutAFinalDotLocal)
{
    test::HttpServer server;
    server.on("POST", "/auth/v1/signup", signIn("access-1", "refresh-1"));
    server.on("POST", "/rest/v1/devices", HttpResponse::json(201, R"([{"id":"dev-7"}])"));
    RemoteConfig config{.enabled = true, .baseUrl = server.url(), .apiKey = QStringLiteral("k"),
                        .hostName = QString::fromUtf8(GetParam().host)};
    Remote remote(config, std::make_shared<MemoryKeyStore>(), std::make_shared<MemoryPreferences>());
    EXPECT_EQ(test::await(remote.deviceId()), QStringLiteral("dev-7"));
    ASSERT_EQ(server.log().last(), registration);
    EXPECT_EQ(server.requests().last().body, "{\"name\":\"" + QByteArray(GetParam().sent) + "\"}");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostName,
                         testing::Values(HostCase{"Officina.local", "Officina"},
                                         HostCase{"officina.lan", "officina.lan"},
                                         HostCase{"build.local.box", "build.local.box"},
                                         HostCase{"Mac.local.local", "Mac.local"},
                                         HostCase{"Officina.LOCAL", "Officina.LOCAL"},
                                         HostCase{"Mac-di-\\\"Ana\\\"", "Mac-di-\\\\\\\"Ana\\\\\\\""}));

// One answer of the backend replaced by an unexpected one; the upload must fail at that point.
struct AnswerCase
{
    const char *name;
    QByteArray method;
    QByteArray target;
    HttpResponse response;
    std::optional<int> remoteStatus; // a RemoteError with this status, or another Error
    bool fails = true;
};

class BackendAnswer : public RemoteTest, public testing::WithParamInterface<AnswerCase>
{
};

TEST_P(BackendAnswer, DecidesWhetherTheUploadSucceeds)
{
    const AnswerCase &row = GetParam();
    m_server.on(row.method, row.target, row.response);
    std::optional<int> status;
    bool failed = false;
    try {
        test::await(m_remote.upload(summary(Severity::warn, t0)));
    } catch (const RemoteError &error) {
        failed = true;
        status = error.status;
        EXPECT_EQ(error.message(), QStringLiteral("RemoteError(") + QString::number(error.status)
                                       + QStringLiteral("): ") + QString::fromUtf8(row.response.body));
        EXPECT_EQ(error.body, QString::fromUtf8(row.response.body));
    } catch (const Error &) {
        failed = true;
    }
    EXPECT_EQ(failed, row.fails);
    EXPECT_EQ(status, row.remoteStatus);
    // The severity is recorded only when the whole upload went through.
    EXPECT_EQ(m_remote.lastSeverity(), row.fails ? std::nullopt : std::optional(Severity::warn));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackendAnswer,
    testing::Values(
        AnswerCase{"sign_up_refused", "POST", "/auth/v1/signup", HttpResponse::json(500, R"({"msg":"down"})"), 500},
        AnswerCase{"sign_in_without_expiry", "POST", "/auth/v1/signup",
                   HttpResponse::json(200, R"({"access_token":"a","refresh_token":"r","user":{"id":"u"}})"), std::nullopt},
        AnswerCase{"sign_in_expiry_as_text", "POST", "/auth/v1/signup",
                   HttpResponse::json(200, R"({"access_token":"a","expires_in":"3600","refresh_token":"r","user":{"id":"u"}})"), std::nullopt},
        AnswerCase{"sign_in_user_id_number", "POST", "/auth/v1/signup",
                   HttpResponse::json(200, R"({"access_token":"a","expires_in":3600,"refresh_token":"r","user":{"id":1}})"), std::nullopt},
        AnswerCase{"sign_in_without_refresh_token", "POST", "/auth/v1/signup",
                   HttpResponse::json(200, R"({"access_token":"a","expires_in":3600,"user":{"id":"u"}})"), std::nullopt},
        AnswerCase{"sign_in_empty", "POST", "/auth/v1/signup", HttpResponse{.status = 200}, std::nullopt},
        AnswerCase{"registration_not_array", "POST", "/rest/v1/devices", HttpResponse::json(201, R"({"id":"dev-1"})"), std::nullopt},
        AnswerCase{"registration_empty", "POST", "/rest/v1/devices", HttpResponse::json(201, "[]"), std::nullopt},
        AnswerCase{"registration_id_number", "POST", "/rest/v1/devices", HttpResponse::json(201, R"([{"id":7}])"), std::nullopt},
        AnswerCase{"registration_conflict", "POST", "/rest/v1/devices", HttpResponse::json(409, R"({"code":"23505"})"), 409},
        AnswerCase{"upload_conflict", "PATCH", "/rest/v1/devices?id=eq.dev-1", HttpResponse{.status = 409, .body = "conflict"}, 409},
        AnswerCase{"upload_redirected", "PATCH", "/rest/v1/devices?id=eq.dev-1",
                   HttpResponse{.status = 302, .headers = {{"Location", "/elsewhere"}}, .body = "moved"}, 302},
        AnswerCase{"upload_not_json", "PATCH", "/rest/v1/devices?id=eq.dev-1", HttpResponse{.status = 200, .body = "ok!"}, std::nullopt},
        AnswerCase{"upload_malformed_utf8", "PATCH", "/rest/v1/devices?id=eq.dev-1",
                   HttpResponse{.status = 200, .body = "[\"\xc3\x28\"]"}, std::nullopt},
        // A hostile or broken backend: an answer larger than any it documents, or one without end.
        AnswerCase{"sign_in_too_large", "POST", "/auth/v1/signup",
                   HttpResponse::json(200, R"({"access_token":"a","expires_in":3600,"refresh_token":"r","user":{"id":"u"},"pad":")"
                                               + QByteArray(2 * 1024 * 1024, 'x') + R"("})"),
                   std::nullopt},
        AnswerCase{"refusal_too_large", "POST", "/auth/v1/signup", HttpResponse::json(500, QByteArray(2 * 1024 * 1024, ' ')), std::nullopt},
        AnswerCase{"sign_up_endless", "POST", "/auth/v1/signup",
                   HttpResponse{.body = QByteArray(64 * 1024, ' '), .mode = HttpResponse::Mode::endless}, std::nullopt},
        AnswerCase{"upload_empty_204", "PATCH", "/rest/v1/devices?id=eq.dev-1", HttpResponse{.status = 204}, std::nullopt, false},
        AnswerCase{"upload_rows_ignored", "PATCH", "/rest/v1/devices?id=eq.dev-1", HttpResponse::json(200, R"([{"id":"dev-1"}])"),
                   std::nullopt, false}),
    [](const testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.name); });

TEST_F(RemoteTest, NotifiesOnTheTransitionIntoBadAtMostOnceAnHour)
{
    struct Step
    {
        Severity severity;
        minutes at;
        qsizetype notifications;
    };
    const Step steps[] = {
        {Severity::bad, 0min, 1},   // first upload after launch, already bad
        {Severity::bad, 10min, 1},  // still bad
        {Severity::ok, 20min, 1},
        {Severity::bad, 30min, 1},  // bad again, but within the hour
        {Severity::warn, 40min, 1},
        {Severity::bad, 61min, 2},  // bad again an hour after the last notification
    };
    for (const Step &step : steps) {
        test::await(m_remote.upload(summary(step.severity, t0 + step.at)));
        EXPECT_EQ(count(notify), step.notifications) << step.at.count() << " min";
        EXPECT_EQ(m_remote.lastSeverity(), step.severity);
    }
    EXPECT_EQ(m_remote.lastPush(), t0 + 61min);
    EXPECT_EQ(request(notify).body, R"({"device_id":"dev-1"})");
    EXPECT_EQ(request(notify).header("authorization"), "Bearer access-1");
    // The row is written before the notification is asked for.
    EXPECT_EQ(m_server.log().mid(2, 2), (QList<QByteArray>{"PATCH /rest/v1/devices?id=eq.dev-1", notify}));
}

TEST_F(RemoteTest, FailedNotificationKeepsItsTimeButNotTheSeverity)
{
    m_server.on("POST", "/functions/v1/notify", HttpResponse::json(500, R"({"error":"no phone"})"));
    EXPECT_THROW(test::await(m_remote.upload(summary(Severity::bad, t0))), RemoteError);
    EXPECT_EQ(m_remote.lastPush(), t0);
    EXPECT_EQ(m_remote.lastSeverity(), std::nullopt);

    // Still bad five minutes later: a transition again, but the last request was too recent.
    m_server.on("POST", "/functions/v1/notify", HttpResponse::json(200, "{}"));
    test::await(m_remote.upload(summary(Severity::bad, t0 + 5min)));
    EXPECT_EQ(count(notify), 1);
    EXPECT_EQ(m_remote.lastSeverity(), Severity::bad);
}

TEST(RemoteTransport, PlainHttpToAnotherMachineIsRefusedBeforeAnythingIsSent)
{
    // This machine's own address on its network stands for a backend reached over plain http.
    QString host;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) {
            host = address.toString();
            break;
        }
    }
    if (host.isEmpty())
        GTEST_SKIP() << "this machine has no network address besides the loopback one";
    test::HttpServer server(QHostAddress::AnyIPv4);
    server.on("POST", "/auth/v1/signup", signIn("access-1", "refresh-1"));
    Remote remote({.enabled = true, .baseUrl = server.urlAt(host), .apiKey = QStringLiteral("k"), .hostName = QStringLiteral("h")},
                  std::make_shared<MemoryKeyStore>(), std::make_shared<MemoryPreferences>());
    EXPECT_THROW(test::await(remote.session()), Error);
    EXPECT_EQ(server.requests().size(), 0);
    EXPECT_FALSE(remote.accessToken());
}

TEST(RemoteErrorText, NamesStatusAndBody)
{
    const RemoteError error(401, QStringLiteral("{\"error\":\"invalid_grant\"}"));
    EXPECT_EQ(error.message(), QStringLiteral("RemoteError(401): {\"error\":\"invalid_grant\"}"));
    EXPECT_STREQ(error.what(), "RemoteError(401): {\"error\":\"invalid_grant\"}");
}

struct PushCase
{
    const char *name;
    std::optional<Severity> previous;
    Severity current;
    std::optional<SummaryTime> lastPush;
    bool expected;
};

class ShouldPush : public testing::TestWithParam<PushCase>
{
};

TEST_P(ShouldPush, OnTheTransitionIntoBadAtMostHourly)
{
    const PushCase &row = GetParam();
    EXPECT_EQ(Remote::shouldPush(row.previous, row.current, row.lastPush, t0), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShouldPush,
    testing::Values(PushCase{"warn_to_bad_never_pushed", Severity::warn, Severity::bad, std::nullopt, true},
                    PushCase{"none_to_bad", std::nullopt, Severity::bad, std::nullopt, true},
                    PushCase{"ok_to_bad", Severity::ok, Severity::bad, std::nullopt, true},
                    PushCase{"pushed_59_minutes_ago", Severity::warn, Severity::bad, t0 - 59min, false},
                    PushCase{"pushed_just_under_an_hour_ago", Severity::warn, Severity::bad, t0 - 1h + 1us, false},
                    PushCase{"pushed_60_minutes_ago", Severity::warn, Severity::bad, t0 - 60min, true},
                    PushCase{"stays_bad", Severity::bad, Severity::bad, std::nullopt, false},
                    PushCase{"current_warn", Severity::ok, Severity::warn, std::nullopt, false},
                    PushCase{"current_ok", Severity::bad, Severity::ok, std::nullopt, false}),
    [](const testing::TestParamInfo<PushCase> &info) { return std::string(info.param.name); });

// --- periodic uploads ------------------------------------------------------------------------

TEST_F(RemoteTest, StartingTwiceRunsOneTickAndOneTimer)
{
    int firstCalls = 0;
    int secondCalls = 0;
    m_remote.startUploading([&firstCalls]() -> QCoro::Task<MachineSummary> {
        ++firstCalls;
        co_return summary(Severity::warn, t0);
    });
    const QTimer *timer = m_remote.timer();
    m_remote.startUploading([&secondCalls]() -> QCoro::Task<MachineSummary> {
        ++secondCalls;
        co_return summary(Severity::ok, t0);
    });
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(m_remote.timer(), timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 300000);
    EXPECT_EQ(m_remote.findChildren<QTimer *>().size(), 1);
    ASSERT_TRUE(test::waitUntil([this] { return m_remote.lastSeverity().has_value(); }));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(count("PATCH /rest/v1/devices?id=eq.dev-1"), 1);
}

TEST_F(RemoteTest, TicksRepeatAndAFailedOneIsDropped)
{
    RemoteConfig fast = config();
    fast.uploadInterval = 10ms;
    Remote remote(fast, m_keys, m_preferences);
    int calls = 0;
    remote.startUploading([&calls]() -> QCoro::Task<MachineSummary> {
        // Only the first tick uploads; every later one fails before any request, so no upload
        // is still running when the test ends.
        if (++calls > 1)
            throw Error(QStringLiteral("no reading"));
        co_return summary(Severity::warn, t0);
    });
    EXPECT_EQ(calls, 1); // the first tick starts at once
    ASSERT_TRUE(test::waitUntil([&] { return calls >= 3 && remote.lastSeverity().has_value(); }));
    EXPECT_EQ(count("PATCH /rest/v1/devices?id=eq.dev-1"), 1);
}

TEST(RemoteDisabled, StartUploadingDoesNothingAtAll)
{
    test::HttpServer server;
    auto preferences = std::make_shared<CountingPreferences>();
    auto keys = std::make_shared<CountingKeyStore>();
    Remote remote(RemoteConfig{.enabled = false, .baseUrl = server.url(), .apiKey = QStringLiteral("k"),
                               .hostName = QStringLiteral("Officina.local")},
                  keys, preferences);
    int calls = 0;
    remote.startUploading([&calls]() -> QCoro::Task<MachineSummary> {
        ++calls;
        co_return MachineSummary{};
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(remote.timer(), nullptr);
    EXPECT_EQ(preferences->uses, 0);
    EXPECT_EQ(keys->uses, 0);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(RemoteDisabled, TheBuildsOwnClientIsOffByDefault)
{
    if (ZORADOZA_REMOTE_ENABLED)
        GTEST_SKIP() << "this build enables the companion link";
    EXPECT_FALSE(builtRemoteConfig().enabled);
    Remote remote(builtRemoteConfig(), std::make_shared<MemoryKeyStore>(), std::make_shared<MemoryPreferences>());
    int calls = 0;
    remote.startUploading([&calls]() -> QCoro::Task<MachineSummary> {
        ++calls;
        co_return MachineSummary{};
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(remote.timer(), nullptr);
}

} // namespace
