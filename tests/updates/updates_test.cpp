#include "app/platform/error.h"
#include "app/platform/runner.h"
#include "app/updates/updates.h"
#include "tests/support/async.h"
#include "tests/support/httpserver.h"
#include "tests/support/tools.h"

#include <QTcpServer>

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace std::chrono_literals;

namespace zoradoza {
void PrintTo(const Update &update, std::ostream *os)
{
    *os << "Update{" << update.version.toStdString() << ", " << update.url.toStdString() << ", "
        << update.notes.toStdString() << '}';
}
} // namespace zoradoza

namespace {

// --- isNewer ---------------------------------------------------------------------------------

struct VersionCase
{
    const char *candidate;
    const char *current;
    bool newer;
};

class IsNewer : public testing::TestWithParam<VersionCase>
{
};

TEST_P(IsNewer, ComparesTheFirstThreeNumbers)
{
    const VersionCase &row = GetParam();
    EXPECT_EQ(isNewer(QString::fromUtf8(row.candidate), QString::fromUtf8(row.current)), row.newer)
        << row.candidate << " vs " << row.current;
}

INSTANTIATE_TEST_SUITE_P(Cases, IsNewer,
                         testing::Values(VersionCase{"1.10.0", "1.9.3", true},
                                         VersionCase{"1.9.3", "1.10.0", false},
                                         VersionCase{"2.0.0", "1.99.99", true},
                                         VersionCase{"1.2.3", "1.2.3", false},
                                         VersionCase{"1.2.4", "1.2.3", true},
                                         VersionCase{"1.2.3+45", "1.2.3", false},
                                         VersionCase{"1.2.4+1", "1.2.3+99", true},
                                         VersionCase{"1.2", "1.2.0", false},
                                         VersionCase{"1.2.1", "1.2", true},
                                         VersionCase{"1.2.0.1", "1.2.0", false},
                                         VersionCase{"1.3.1-beta", "1.3.0", false},
                                         VersionCase{"1.3.1-beta", "1.2.9", true},
                                         VersionCase{"0.0.1", "", true},
                                         VersionCase{"0.0.0", "", false},
                                         VersionCase{"", "0.0.1", false},
                                         VersionCase{"abc", "", false},
                                         VersionCase{"1..1", "1.0.0", true},
                                         VersionCase{"1.0.0", "0.99999999999.0", true}));

// --- checkForUpdate ----------------------------------------------------------------------------

struct DocumentCase
{
    const char *name;
    int status;
    QByteArray body;
    std::optional<Update> expected;
};

// The version of the running app, as checkForUpdate compares against it.
QString running()
{
    return test::await(currentVersion(Runner()));
}

class CheckForUpdate : public testing::TestWithParam<DocumentCase>
{
protected:
    test::HttpServer m_server;
};

TEST_P(CheckForUpdate, AnswersFromTheVersionDocument)
{
    const DocumentCase &row = GetParam();
    QByteArray body = row.body;
    body.replace("RUNNING", running().toUtf8());
    m_server.on("GET", "/zoradoza/version.json", test::HttpResponse::json(row.status, body));
    const std::optional<Update> update = test::await(checkForUpdate(Runner(), m_server.url()));
    EXPECT_EQ(update, row.expected);
    EXPECT_EQ(m_server.log(), QList<QByteArray>{"GET /zoradoza/version.json"});
}

// The test server's host, where a download link must point, as the maker's own site.
const QString link = QStringLiteral("https://127.0.0.1/zoradoza/Zoradoza-99.dmg");

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckForUpdate,
    testing::Values(
        DocumentCase{"newer", 200,
                     R"({"version":"99.1.0","url":"https://127.0.0.1/zoradoza/Zoradoza-99.dmg","notes":"Più veloce.","size":3})",
                     Update{.version = QStringLiteral("99.1.0"), .url = link, .notes = QStringLiteral("Più veloce.")}},
        DocumentCase{"notes_missing", 200, R"({"version":"99.0.0+7","url":"https://127.0.0.1/zoradoza/Zoradoza-99.dmg"})",
                     Update{.version = QStringLiteral("99.0.0+7"), .url = link, .notes = {}}},
        DocumentCase{"notes_null", 200, R"({"version":"99.0.0","url":"https://127.0.0.1/zoradoza/Zoradoza-99.dmg","notes":null})",
                     Update{.version = QStringLiteral("99.0.0"), .url = link, .notes = {}}},
        DocumentCase{"same_version", 200, R"({"version":"RUNNING","url":"https://127.0.0.1/z","notes":"n"})", std::nullopt},
        DocumentCase{"older", 200, R"({"version":"0.0.0","url":"https://127.0.0.1/z","notes":"n"})", std::nullopt},
        DocumentCase{"version_is_number", 200, R"({"version":99,"url":"https://127.0.0.1/z"})", std::nullopt},
        DocumentCase{"url_missing", 200, R"({"version":"99.0.0"})", std::nullopt},
        DocumentCase{"notes_is_number", 200, R"({"version":"99.0.0","url":"https://127.0.0.1/z","notes":3})", std::nullopt},
        DocumentCase{"not_an_object", 200, R"(["99.0.0","https://127.0.0.1/z"])", std::nullopt},
        DocumentCase{"not_json", 200, "version=99.0.0", std::nullopt},
        DocumentCase{"malformed_utf8", 200, "{\"version\":\"99.0.0\",\"url\":\"https://127.0.0.1/z\",\"notes\":\"\xc3\x28\"}", std::nullopt},
        // A hostile document: the "download" would open a local program or file.
        DocumentCase{"url_local_app", 200, R"({"version":"99.0.0","url":"file:///System/Applications/Calculator.app"})", std::nullopt},
        DocumentCase{"url_absolute_path", 200, R"({"version":"99.0.0","url":"/usr/bin/xterm"})", std::nullopt},
        DocumentCase{"url_plain_http", 200, R"({"version":"99.0.0","url":"http://127.0.0.1/z.dmg"})", std::nullopt},
        DocumentCase{"url_other_host", 200, R"({"version":"99.0.0","url":"https://downloads.example.test/z.dmg"})", std::nullopt},
        // A document far larger than any version document, however valid.
        DocumentCase{"too_large", 200,
                     R"({"version":"99.0.0","url":"https://127.0.0.1/z","notes":")" + QByteArray(1024 * 1024, 'x') + R"("})",
                     std::nullopt},
        DocumentCase{"status_304", 304, "", std::nullopt},
        DocumentCase{"status_404", 404, R"({"version":"99.0.0","url":"https://127.0.0.1/z"})", std::nullopt},
        DocumentCase{"status_500", 500, R"({"version":"99.0.0","url":"https://127.0.0.1/z"})", std::nullopt},
        DocumentCase{"status_201", 201, R"({"version":"99.0.0","url":"https://127.0.0.1/z"})", std::nullopt}),
    [](const testing::TestParamInfo<DocumentCase> &info) { return std::string(info.param.name); });

struct LinkCase
{
    const char *url;
    bool download;
};

TEST(IsDownloadLink, OnlyHttpsOnTheMakersOwnHost)
{
    const LinkCase cases[] = {
        {"https://brenvald.com/zoradoza/Zoradoza-1.2.0.dmg", true},
        {"https://BRENVALD.com/z.dmg", true},
        {"http://brenvald.com/z.dmg", false},
        {"file:///Applications/Calculator.app", false},
        {"/Applications/Calculator.app", false},
        {"brenvald.com/z.dmg", false},
        {"https://brenvald.com.evil.test/z.dmg", false},
        {"https://brenvald.com@evil.test/z.dmg", false},
        {"https://evil.test/brenvald.com", false},
        {"smb://brenvald.com/share/z.dmg", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const LinkCase &row : cases)
        EXPECT_EQ(isDownloadLink(QString::fromUtf8(row.url), QStringLiteral("https://brenvald.com")), row.download) << row.url;
    // Without a site there is no maker's host to match.
    EXPECT_FALSE(isDownloadLink(QStringLiteral("https://brenvald.com/z.dmg"), QStringLiteral("no scheme at all")));
}

TEST(CheckForUpdateFailures, AnAnswerThatNeverEndsIsCutShort)
{
    test::HttpServer server;
    server.on("GET", "/zoradoza/version.json",
              test::HttpResponse{.body = QByteArray(64 * 1024, ' '), .mode = test::HttpResponse::Mode::endless});
    // Far longer than the test waits: only the size limit can end the check in time.
    EXPECT_EQ(test::await(checkForUpdate(Runner(), server.url(), 600s)), std::nullopt);
}

TEST(CheckForUpdateFailures, ServerThatNeverAnswersGivesNone)
{
    test::HttpServer server;
    server.on("GET", "/zoradoza/version.json", test::HttpResponse{.mode = test::HttpResponse::Mode::neverAnswer});
    EXPECT_EQ(test::await(checkForUpdate(Runner(), server.url(), 200ms)), std::nullopt);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(CheckForUpdateFailures, ConnectionClosedWithoutAnswerGivesNone)
{
    test::HttpServer server;
    server.on("GET", "/zoradoza/version.json", test::HttpResponse{.mode = test::HttpResponse::Mode::close});
    EXPECT_EQ(test::await(checkForUpdate(Runner(), server.url())), std::nullopt);
}

TEST(CheckForUpdateFailures, RefusedConnectionGivesNone)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    EXPECT_EQ(test::await(checkForUpdate(Runner(), QStringLiteral("http://127.0.0.1:") + QString::number(port))), std::nullopt);
}

TEST(CheckForUpdateFailures, UnusableSiteAddressGivesNone)
{
    EXPECT_EQ(test::await(checkForUpdate(Runner(), QStringLiteral("no scheme at all"))), std::nullopt);
}

// --- versions and settings -------------------------------------------------------------------

TEST(BundleVersion, ReadsTheShortVersionOfTheBundleWithPlutil)
{
    test::ToolRoot root;
    root.add(QStringLiteral("/usr/bin/plutil"), QStringLiteral("  1.4.0\n"));
    const QString version = test::await(bundleVersion(Runner(root.path()), QStringLiteral("/Applications/Zoradoza.app/Contents/MacOS/Zoradoza")));
    EXPECT_EQ(version, QStringLiteral("1.4.0"));
    EXPECT_EQ(root.calls(QStringLiteral("/usr/bin/plutil")),
              (QList<QStringList>{{QStringLiteral("-extract"), QStringLiteral("CFBundleShortVersionString"),
                                   QStringLiteral("raw"), QStringLiteral("/Applications/Zoradoza.app/Contents/Info.plist")}}));
}

TEST(BundleVersion, FailingToolGivesTheEmptyString)
{
    test::ToolRoot root;
    root.addScript(QStringLiteral("/usr/bin/plutil"), QStringLiteral("echo 'No value at that key path' >&2\nexit 1\n"));
    const QString version = test::await(bundleVersion(Runner(root.path()), QStringLiteral("/tmp/Zoradoza")));
    EXPECT_EQ(version, QString());
}

TEST(BundleVersion, MissingToolThrows)
{
    test::ToolRoot root;
    EXPECT_THROW(test::await(bundleVersion(Runner(root.path()), QStringLiteral("/a/b/c"))), Error);
}


TEST(SiteUrl, EnvironmentOverridesTheBuildSetting)
{
    const QByteArray saved = qgetenv("ZORADOZA_SITE_URL");
    const bool wasSet = qEnvironmentVariableIsSet("ZORADOZA_SITE_URL");
    qunsetenv("ZORADOZA_SITE_URL");
    const QString built = siteUrl();
    qputenv("ZORADOZA_SITE_URL", "http://127.0.0.1:9");
    const QString overridden = siteUrl();
    if (wasSet)
        qputenv("ZORADOZA_SITE_URL", saved);
    else
        qunsetenv("ZORADOZA_SITE_URL");
    EXPECT_TRUE(built.startsWith(QStringLiteral("http"))) << built.toStdString();
    EXPECT_EQ(overridden, QStringLiteral("http://127.0.0.1:9"));
}

} // namespace
