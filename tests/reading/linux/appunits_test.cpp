#include "app/reading/linux/appunits.h"
#include "app/reading/verdict.h"

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;
using namespace std::string_view_literals;

namespace {

// The trees of tests/fixtures/cgroup (see SOURCES.md there).
QString tree(const char *machine, const char *part)
{
    return QStringLiteral(ZORADOZA_FIXTURES "/cgroup/%1/%2").arg(QLatin1String(machine), QLatin1String(part));
}

TEST(AppUnit, OnlyAUnitTheUsersManagerStartedForOneApp)
{
    const struct
    {
        std::string_view cgroup;
        std::optional<std::string_view> unit;
    } rows[] = {
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-firefox-4242.scope\n",
         "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-firefox-4242.scope"sv},
        // a hybrid system: the v1 controllers' lines come first
        {"12:pids:/user.slice\n1:name=systemd:/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.kde.konsole-3ab0c2e1.scope\n"
         "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.kde.konsole-3ab0c2e1.scope\n",
         "/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.kde.konsole-3ab0c2e1.scope"sv},
        {"0::/user.slice/user-1000.slice/user@1000.service/session.slice/pipewire.service",
         "/user.slice/user-1000.slice/user@1000.service/session.slice/pipewire.service"sv},
        // the manager itself, its own processes, a login session, the system, a container's root
        {"0::/user.slice/user-1000.slice/user@1000.service\n", std::nullopt},
        {"0::/user.slice/user-1000.slice/user@1000.service/init.scope\n", std::nullopt},
        {"0::/user.slice/user-1000.slice/session-2.scope\n", std::nullopt},
        {"0::/system.slice/docker.service\n", std::nullopt},
        {"0::/\n", std::nullopt},
        // cgroup v1 alone
        {"11:memory:/user.slice\n1:name=systemd:/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-firefox-4242.scope\n",
         std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(appUnitOf(row.cgroup), row.unit) << row.cgroup;
}

TEST(AppUnit, TheCgroup2TreeOfEachLayout)
{
    EXPECT_EQ(cgroup2Root(tree("gnome", "sys").toStdString()), tree("gnome", "sys/fs/cgroup").toStdString());
    EXPECT_EQ(cgroup2Root(tree("kde-hybrid", "sys").toStdString()), tree("kde-hybrid", "sys/fs/cgroup/unified").toStdString());
    EXPECT_EQ(cgroup2Root(tree("v1-only", "sys").toStdString()), std::nullopt);
}

TEST(AppUnits, AGnomeDesktopShowsHowLongFirefoxWaited)
{
    AppUnits units(tree("gnome", "proc"), tree("gnome", "sys"));
    QList<Group> groups{
        {.name = u"Firefox"_s, .mem = 3LL << 30, .pids = {4242, 4300}},
        // The terminal tab's scope holds the shell and the command run in it: its figures are
        // neither's alone.
        {.name = u"bash"_s, .mem = 8LL << 20, .pids = {5000}},
        {.name = u"fio"_s, .mem = 20LL << 20, .cpu = 30, .pids = {5010}, .diskWrite = 50e6},
        {.name = u"GNOME Shell"_s, .mem = 400LL << 20, .pids = {900}},
        {.name = u"systemd"_s, .mem = 9LL << 20, .pids = {1500, 1}},
        {.name = u"gone"_s, .mem = 1, .pids = {31337}},
    };
    units.attach(groups);
    ASSERT_TRUE(groups[0].waited);
    EXPECT_DOUBLE_EQ(groups[0].waited->cpu, 0.0204);
    EXPECT_DOUBLE_EQ(groups[0].waited->memory, 0.4012);
    EXPECT_DOUBLE_EQ(groups[0].waited->io, 0.125);
    EXPECT_EQ(appWaitedText(groups[0]), u"ha aspettato la memoria per il 40% degli ultimi 10 s"_s);
    for (qsizetype i = 1; i < groups.size(); ++i)
        EXPECT_FALSE(groups[i].waited) << groups[i].name.toStdString();
}

TEST(AppUnits, AHybridSystemReadsTheUnifiedTree)
{
    AppUnits units(tree("kde-hybrid", "proc"), tree("kde-hybrid", "sys"));
    QList<Group> groups{{.name = u"Konsole"_s, .mem = 1LL << 30, .pids = {7000}}};
    units.attach(groups);
    ASSERT_TRUE(groups[0].waited);
    EXPECT_DOUBLE_EQ(groups[0].waited->cpu, 0.0031);
    EXPECT_DOUBLE_EQ(groups[0].waited->memory, 0);
    EXPECT_DOUBLE_EQ(groups[0].waited->io, 0.224);
}

TEST(AppUnits, CgroupV1AloneOrNoSysfsGivesNothing)
{
    for (const auto &[proc, sys] : {std::pair(tree("v1-only", "proc"), tree("v1-only", "sys")), std::pair(tree("gnome", "proc"), QString())}) {
        AppUnits units(proc, sys);
        QList<Group> groups{{.name = u"Firefox"_s, .mem = 3LL << 30, .pids = {4242}}};
        units.attach(groups);
        EXPECT_FALSE(groups[0].waited) << proc.toStdString();
    }
}

} // namespace
