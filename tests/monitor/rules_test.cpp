#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The alerting rules we ship, checked by Prometheus's own tool: `promtool check rules` reads them
// as Prometheus would load them, and `promtool test rules` runs their unit tests, which feed each
// alert the series that should raise it and ones just short of it.
struct AlertingRules : testing::Test
{
    QTemporaryDir dir;
    QString promtool = QStandardPaths::findExecutable(QStringLiteral("promtool"));

    void SetUp() override
    {
        if (promtool.isEmpty())
            GTEST_SKIP() << "promtool is not installed (Debian package prometheus, installed by scripts/setup.sh)";
        // The unit tests name the rules file next to themselves.
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZORADOZA_SOURCE_DIR "/packaging/zoradoza.rules.yml"), dir.filePath(QStringLiteral("zoradoza.rules.yml"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZORADOZA_FIXTURES "/prometheus/zoradoza.rules.test.yml"),
                                dir.filePath(QStringLiteral("zoradoza.rules.test.yml"))));
    }

    // promtool's exit status and what it printed.
    std::pair<int, QByteArray> run(const QStringList &args) const
    {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(promtool, args);
        if (!process.waitForFinished(60000))
            return {-1, "promtool did not end"};
        return {process.exitCode(), process.readAll()};
    }
};

TEST_F(AlertingRules, PromtoolAcceptsThem)
{
    const auto [status, output] = run({QStringLiteral("check"), QStringLiteral("rules"), QStringLiteral("zoradoza.rules.yml")});
    EXPECT_EQ(status, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("SUCCESS: 3 rules found")) << output.toStdString();
}

TEST_F(AlertingRules, EachAlertFiresOnlyWhereItShould)
{
    const auto [status, output] = run({QStringLiteral("test"), QStringLiteral("rules"), QStringLiteral("zoradoza.rules.test.yml")});
    EXPECT_EQ(status, 0) << output.toStdString();
}

} // namespace
