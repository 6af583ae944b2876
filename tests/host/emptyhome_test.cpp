#include "tests/host/program.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::Outcome;
using test::runProgram;

// A new user's Linux home with nothing in it yet, and no tool of this machine's: every list the
// text output prints says in one sentence why it is empty, rather than printing nothing.
struct EmptyHome : ::testing::Test
{
    QTemporaryDir root;
    QString home = root.filePath(QStringLiteral("home"));
    QString tools = root.filePath(QStringLiteral("tools"));

    EmptyHome()
    {
        QDir().mkpath(home);
        QDir().mkpath(tools);
    }

    Outcome run(const QStringList &args) const
    {
        QProcessEnvironment environment = test::programEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root.filePath(QStringLiteral("xdg")));
        environment.remove(QStringLiteral("XDG_DOWNLOAD_DIR"));
        return runProgram(args + QStringList{QStringLiteral("--platform"), QStringLiteral("linux")}, environment);
    }
};

TEST_F(EmptyHome, StartupSaysNothingStartsByItself)
{
    const Outcome startup = run({QStringLiteral("startup"), QStringLiteral("--tool-root"), tools});
    EXPECT_EQ(startup.status, 0) << startup.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(startup.out),
              QStringLiteral("Niente parte da solo: nessuna app o servizio si avvia all'accensione o quando accedi.\n"));
}

TEST_F(EmptyHome, DiskSaysNoWatchedFolderExistsYet)
{
    // This machine's disk, the empty home's folders: none of them exists.
    const Outcome disk = run({QStringLiteral("disk")});
    EXPECT_EQ(disk.status, 0) << disk.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(disk.out)
                    .contains(QStringLiteral("CARTELLE CHE CRESCONO DI NASCOSTO\n"
                                             "  Nessuna delle cartelle che tengo d'occhio esiste ancora.\n\n")))
        << disk.out.toStdString();
}

TEST_F(EmptyHome, CleanupSaysNothingIsToCleanAndWhatItLookedFor)
{
    const Outcome cleanup = run({QStringLiteral("cleanup"), QStringLiteral("--tool-root"), tools});
    EXPECT_EQ(cleanup.status, 0) << cleanup.err.toStdString();
    static const QRegularExpression expected(QStringLiteral(
        "^Niente da pulire: nessuno dei [1-9][0-9]* tipi di dati che cerco \\(cache, build e dipendenze dei progetti, "
        "dati degli strumenti\\) occupa spazio nella tua home\\.\nTotale: 0 MB reali\n$"));
    EXPECT_TRUE(expected.match(QString::fromUtf8(cleanup.out)).hasMatch()) << cleanup.out.toStdString();
}

} // namespace
} // namespace zoradoza
