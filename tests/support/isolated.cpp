#include "tests/support/isolated.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zoradoza::test {

namespace {

constexpr char kMarker[] = "ZORADOZA_ISOLATED_TEST";

} // namespace

bool isolated()
{
    return qEnvironmentVariableIsSet(kMarker);
}

Isolated runIsolated(const QStringList &wrapper)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kMarker), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(wrapper.first(), wrapper.mid(1) + QStringList{QCoreApplication::applicationFilePath(),
                                                                 QStringLiteral("--gtest_filter=") + filter});
    if (!process.waitForStarted(10000))
        return {.output = process.errorString()};
    process.waitForFinished(110000);
    Isolated result{.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                    .output = QString::fromLocal8Bit(process.readAll())};
    static const QRegularExpression skip(QStringLiteral(R"(Skipped\n(.*?)\n\[  SKIPPED \])"),
                                         QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch match = skip.match(result.output); match.hasMatch())
        result.skipped = match.captured(1).trimmed();
    return result;
}

void runElsewhere(const QStringList &wrapper)
{
    const Isolated run = runIsolated(wrapper);
    if (run.skipped)
        GTEST_SKIP() << run.skipped->toStdString();
    // The wrapper itself could not do its part (no such program, no right to a namespace).
    if (!run.output.contains(QStringLiteral("[ RUN      ]")))
        GTEST_SKIP() << wrapper.first().toStdString() << " could not run the test here: " << run.output.trimmed().toStdString();
    EXPECT_EQ(run.exitCode, 0) << wrapper.join(u' ').toStdString() << ":\n" << run.output.toStdString();
}

QStringList asNobody()
{
    // Its own HOME: git reads the configuration of the home it is given, and root's is closed.
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups"), QStringLiteral("env"), QStringLiteral("-u"), QStringLiteral("XDG_CONFIG_HOME"),
            QStringLiteral("HOME=/tmp")};
}

QStringList ownMountNamespace()
{
    return {QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private")};
}

} // namespace zoradoza::test
