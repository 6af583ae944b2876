#include "tests/host/program.h"
#include "tests/support/files.h"
#include "tests/support/tools.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using zoradoza::test::Outcome;
using zoradoza::test::runProgram;
using zoradoza::test::writeFile;

// A name as another user or a downloaded project may choose it: a window title set and the
// screen cleared (ESC sequences ended by BEL), the same through the one-byte C1 introducer,
// DEL, and a line break that would forge a line of its own.
const QString crafted = QStringLiteral("\x1b]0;PWNED\x07\x1b[2J") + QChar(0x9b) + QStringLiteral("31m\x7fevil\nfake");

// The control characters in `out` other than line breaks, as code points.
QList<uint> controls(const QByteArray &out)
{
    QList<uint> found;
    for (const QChar c : QString::fromUtf8(out)) {
        if (c.category() == QChar::Other_Control && c != u'\n')
            found.append(c.unicode());
    }
    return found;
}

struct Scene
{
    QTemporaryDir home;
    QTemporaryDir tools;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = zoradoza::test::programEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_DIRS"})
            environment.remove(QString::fromLatin1(name));
        return environment;
    }
};

// A recorded Mac whose second-heaviest app has the crafted name as its bundle's.
void macWithCraftedApp(Scene &scene)
{
    const QString demo = QStringLiteral(ZORADOZA_SOURCE_DIR "/demo/macos-busy");
    QDirIterator it(demo, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString tool = it.next();
        const QString relative = tool.mid(demo.size());
        if (!relative.startsWith(u"/bin/") && !relative.startsWith(u"/usr/"))
            continue;
        QDir().mkpath(QFileInfo(scene.tools.path() + relative).path());
        ASSERT_TRUE(QFile::link(tool, scene.tools.path() + relative));
    }
    QString ps = zoradoza::test::fixture(QStringLiteral("macos/ps.txt"));
    ps.replace(QStringLiteral("/Applications/Cursor.app/"), QString(u"/Applications/" + QString(crafted).remove(u'\n') + u".app/"));
    writeFile(scene.tools.filePath(QStringLiteral("ps.txt")), ps.toUtf8());
    QFile::remove(scene.tools.filePath(QStringLiteral("bin/ps")));
    writeFile(scene.tools.filePath(QStringLiteral("bin/ps")), "#!/bin/sh\ncat \"$(dirname \"$0\")/../ps.txt\"\n");
    QFile::setPermissions(scene.tools.filePath(QStringLiteral("bin/ps")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// An autostart entry, as a system-wide one another administrator put there, named with it.
void autostartWithCraftedName(Scene &scene)
{
    QString name = crafted;
    writeFile(scene.tools.path() + scene.home.filePath(QStringLiteral(".config/autostart/crafted.desktop")),
              "[Desktop Entry]\nType=Application\nName=" + name.replace(u'\n', QStringLiteral("\\n")).toUtf8()
                  + "\nExec=/usr/bin/true\n");
}

// A project unpacked from an archive, its folder named with it, untouched for months; in the
// replayed home, which lies under the tool root.
void projectWithCraftedName(Scene &scene)
{
    const QDateTime old = QDateTime::currentDateTime().addDays(-200);
    const QString project = scene.tools.path() + scene.home.filePath(QStringLiteral("dev/") + crafted);
    for (const QString &file : QStringList{project + QStringLiteral("/package.json"), project + QStringLiteral("/node_modules/a/index.js")}) {
        writeFile(file, QByteArray(100000, 'x'));
        zoradoza::test::touch(file, old);
    }
}

struct CommandCase
{
    const char *name;
    QStringList args;
    std::function<void(Scene &)> prepare;
};

void PrintTo(const CommandCase &row, std::ostream *os)
{
    *os << row.name;
}

class HostileText : public testing::TestWithParam<CommandCase>
{
};

TEST_P(HostileText, ReachesTheTerminalWithoutItsControlCharacters)
{
    const CommandCase &row = GetParam();
    Scene scene;
    row.prepare(scene);
    const QStringList args = row.args + QStringList{QStringLiteral("--tool-root"), scene.tools.path()};

    const Outcome text = runProgram(args, scene.environment());
    EXPECT_TRUE(text.status == 0 || text.status == 2) << text.status << ' ' << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("PWNED")) << "the crafted name is listed:\n" << text.out.toStdString();
    EXPECT_EQ(controls(text.out), QList<uint>()) << text.out.toStdString();
    EXPECT_EQ(controls(text.err), QList<uint>()) << text.err.toStdString();
    // One item stays one line: the forged line starts nowhere.
    for (const QByteArray &line : text.out.split('\n'))
        EXPECT_FALSE(line.startsWith("fake")) << text.out.toStdString();

    // Scripts get the name exactly, every control character escaped.
    const Outcome json = runProgram(args + QStringList{QStringLiteral("--json")}, scene.environment());
    EXPECT_EQ(controls(json.out), QList<uint>()) << json.out.toStdString();
    EXPECT_FALSE(QJsonDocument::fromJson(json.out).isNull()) << json.out.toStdString();
    const QString document = QString::fromUtf8(QJsonDocument::fromJson(json.out).toJson());
    EXPECT_TRUE(QString::fromUtf8(json.out).contains(QStringLiteral("\\u009b"))) << json.out.toStdString();
    EXPECT_TRUE(document.contains(QStringLiteral("\\u001b]0;PWNED\\u0007"))) << json.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HostileText,
    testing::Values(CommandCase{"report", {QStringLiteral("report"), QStringLiteral("--platform"), QStringLiteral("macos")}, macWithCraftedApp},
                    CommandCase{"startup", {QStringLiteral("startup"), QStringLiteral("--platform"), QStringLiteral("linux")}, autostartWithCraftedName},
                    CommandCase{"cleanup", {QStringLiteral("cleanup"), QStringLiteral("--platform"), QStringLiteral("linux")}, projectWithCraftedName}),
    [](const testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

} // namespace
