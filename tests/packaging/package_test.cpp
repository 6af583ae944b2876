#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Finished
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Finished run(const QString &program, const QStringList &args, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
             const QString &folder = QString())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, args);
    if (!process.waitForFinished(480000)) {
        process.kill();
        process.waitForFinished();
        return {.err = "did not end in eight minutes"};
    }
    return {.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            .out = process.readAllStandardOutput(),
            .err = process.readAllStandardError()};
}

// The Debian package of this build, made once by CPack from the built tree, as
// scripts/package.sh makes it from its own build.
class Package : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A package is built optimized (which the checked string functions need), never with
        // the sanitizers.
        const QString type = QStringLiteral(ZORADOZA_BUILD_TYPE);
        if (ZORADOZA_SANITIZED || !QStringList{QStringLiteral("Release"), QStringLiteral("RelWithDebInfo"), QStringLiteral("MinSizeRel")}.contains(type)) {
            skipped = QStringLiteral("the package is made and checked in an optimized build without sanitizers, not in this %1 one")
                          .arg(ZORADOZA_SANITIZED ? QStringLiteral("sanitized") : type);
            return;
        }
        for (const char *tool : {"dpkg-deb", "dpkg-shlibdeps", "lintian"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                skipped = QStringLiteral("%1 is not installed (Debian packages dpkg-dev and lintian, installed by "
                                         "scripts/setup.sh)")
                              .arg(QString::fromLatin1(tool));
                return;
            }
        }
        folder = std::make_unique<QTemporaryDir>();
        made = run(QStringLiteral(ZORADOZA_CPACK),
                   {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                    QStringLiteral(ZORADOZA_BINARY_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), folder->path()},
                   QProcessEnvironment::systemEnvironment(), QStringLiteral(ZORADOZA_BINARY_DIR));
        const QStringList debs = QDir(folder->path()).entryList({QStringLiteral("zoradoza_*.deb")}, QDir::Files);
        if (debs.size() == 1)
            deb = folder->filePath(debs.first());
    }
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override
    {
        if (!skipped.isEmpty())
            GTEST_SKIP() << skipped.toStdString();
        ASSERT_FALSE(deb.isEmpty()) << made.out.toStdString() << made.err.toStdString();
    }

    static QByteArray field(const QString &name) { return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, name}).out.trimmed(); }

    static inline QString skipped;
    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline Finished made;
    static inline QString deb;
};

TEST_F(Package, CarriesItsLicencesChangelogAndFonts)
{
    EXPECT_EQ(field(QStringLiteral("Package")), "zoradoza");
    EXPECT_EQ(field(QStringLiteral("Version")), ZORADOZA_VERSION);
    // What the program falls back to: the desktop's opener and the administrator prompt.
    EXPECT_EQ(field(QStringLiteral("Recommends")), "xdg-utils, pkexec");
    const QByteArray files = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb}).out;
    EXPECT_TRUE(files.contains("./usr/share/doc/zoradoza/copyright\n")) << files.toStdString();
    EXPECT_TRUE(files.contains("./usr/share/doc/zoradoza/changelog.gz\n")) << files.toStdString();
    EXPECT_TRUE(files.contains("/zoradoza/fonts/BricolageGrotesque_400Regular.ttf\n")) << files.toStdString();
    EXPECT_TRUE(files.contains("/zoradoza/fonts/JetBrainsMono_400Regular.ttf\n")) << files.toStdString();
}

TEST_F(Package, LintianFindsNothingToWarnAbout)
{
    const Finished lintian = run(QStringLiteral("lintian"), {QStringLiteral("--display-info"), QStringLiteral("--tag-display-limit"), QStringLiteral("0"), deb});
    // Informational tags that still matter here: the hardening the build promises.
    const QStringList mustNotAppear{QStringLiteral("hardening-no-fortify-functions"), QStringLiteral("hardening-no-bindnow")};
    // A tree configured for /usr/local keeps its library in lib/zoradoza, right below lib, where
    // CPack adds an ldconfig call to the maintainer scripts; the package of scripts/package.sh
    // (prefix /usr) has it in lib/<arch>/zoradoza and no such call. The library is found through
    // the program's own search path either way.
    const bool belowLib = QStringLiteral(ZORADOZA_LIB_DIR).count(u'/') == 1;
    QStringList found;
    static const QRegularExpression tagLine(QStringLiteral("^([EWI]): [^:]+: (\\S+)"), QRegularExpression::MultilineOption);
    for (auto it = tagLine.globalMatch(QString::fromUtf8(lintian.out)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (belowLib && match.captured(2) == u"maintscript-calls-ldconfig")
            continue;
        if (match.captured(1) != u"I" || mustNotAppear.contains(match.captured(2)))
            found.append(match.captured(0));
    }
    EXPECT_EQ(found, QStringList()) << lintian.out.toStdString() << lintian.err.toStdString();
}

// scripts/package.sh run where npm cannot be reached: it must stop with a clear error before
// building anything, not make a package whose screens silently fall back to other fonts.
TEST(PackageScript, FailsLoudlyWithoutItsFonts)
{
    QTemporaryDir tree;
    const QString scripts = tree.filePath(QStringLiteral("scripts"));
    const QString stubs = tree.filePath(QStringLiteral("stubs"));
    ASSERT_TRUE(QDir().mkpath(scripts) && QDir().mkpath(stubs));
    for (const QString &script : {QStringLiteral("package.sh"), QStringLiteral("setup.sh")})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZORADOZA_SOURCE_DIR "/scripts/") + script, scripts + u'/' + script));
    // Every Debian package is there already; npm fails as it does without a network.
    const auto stub = [&stubs](const QString &name, const QByteArray &body) {
        QFile file(stubs + u'/' + name);
        return file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n" + body) > 0
            && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    ASSERT_TRUE(stub(QStringLiteral("dpkg-query"), "printf 'install ok installed'\n"));
    ASSERT_TRUE(stub(QStringLiteral("npm"), "echo 'npm error network request failed' >&2\nexit 1\n"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), stubs + u':' + environment.value(QStringLiteral("PATH")));

    const Finished script = run(QStringLiteral("bash"), {scripts + QStringLiteral("/package.sh")}, environment);
    EXPECT_NE(script.status, 0);
    EXPECT_TRUE(script.err.contains("error: the fonts are missing")) << script.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tree.filePath(QStringLiteral("build-package/CMakeCache.txt")))) << "nothing was configured";
}

} // namespace
