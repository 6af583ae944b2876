#include "tests/screens/canned.h"

#include "app/reading/grouping.h"
#include "app/screens/theme.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QDir>

namespace zoradoza::test {

QCoro::Task<ReadingPtr> CannedProbe::read()
{
    if (hold)
        co_await qCoro(this, &CannedProbe::released);
    co_return next();
}

namespace {

struct P
{
    qint64 pid;
    qint64 ppid;
    double cpu;
    qint64 elapsed;
    const char *args;
    double memMiB;
};

} // namespace

Reading busyDeveloper(int tick)
{
    const double wobble = (tick % 7) * 1.7 + (tick % 3) * 2.9;
    const P table[] = {
        {0, 0, 11.5 + wobble / 3, 26 * 3600, "kernel_task", 1900},
        {1, 0, 0.4, 26 * 3600, "/sbin/launchd", 42},
        {142, 1, 17.8 + wobble, 26 * 3600, "/System/Library/PrivateFrameworks/SkyLight.framework/Resources/WindowServer -daemon", 1480},
        {391, 1, 0.2, 26 * 3600, "/System/Library/CoreServices/loginwindow.app/Contents/MacOS/loginwindow console", 96},
        {603, 1, 0.6, 26 * 3600, "/System/Library/CoreServices/Finder.app/Contents/MacOS/Finder", 310},
        {604, 1, 0.3, 26 * 3600, "/System/Library/CoreServices/Dock.app/Contents/MacOS/Dock", 180},
        {1201, 1, 6.4 + wobble / 2, 5 * 3600 + 600, "/Applications/Xcode.app/Contents/MacOS/Xcode", 3400},
        {1230, 1201, 3.1, 5 * 3600, "/Applications/Xcode.app/Contents/SharedFrameworks/SourceKit.framework/Versions/A/XPCServices/SourceKitService.xpc/Contents/MacOS/SourceKitService", 900},
        {1302, 1, 4.2, 4 * 3600, "/Applications/Xcode.app/Contents/Developer/Applications/Simulator.app/Contents/MacOS/Simulator", 640},
        {1320, 1, 2.0, 4 * 3600, "/Library/Developer/PrivateFrameworks/CoreSimulator.framework/Resources/bin/launchd_sim /Users/marta/Library/Developer/CoreSimulator/Devices/6A1F/data/var/run/launchd_bootstrap.plist", 920},
        {1501, 1, 9.5 + wobble, 9 * 3600, "/Applications/Google Chrome.app/Contents/MacOS/Google Chrome", 820},
        {1502, 1501, 4.1, 9 * 3600, "/Applications/Google Chrome.app/Contents/Frameworks/Google Chrome Framework.framework/Versions/120.0/Helpers/Google Chrome Helper (GPU).app/Contents/MacOS/Google Chrome Helper (GPU) --type=gpu-process", 610},
        {1503, 1501, 7.3, 3 * 3600, "/Applications/Google Chrome.app/Contents/Frameworks/Google Chrome Framework.framework/Versions/120.0/Helpers/Google Chrome Helper (Renderer).app/Contents/MacOS/Google Chrome Helper (Renderer) --type=renderer", 930 - tick * 6.0},
        {1504, 1501, 1.2, 2 * 3600, "/Applications/Google Chrome.app/Contents/Frameworks/Google Chrome Framework.framework/Versions/120.0/Helpers/Google Chrome Helper (Renderer).app/Contents/MacOS/Google Chrome Helper (Renderer) --type=renderer", 540},
        {1505, 1501, 0.4, 3600, "/Applications/Google Chrome.app/Contents/Frameworks/Google Chrome Framework.framework/Versions/120.0/Helpers/Google Chrome Helper (Renderer).app/Contents/MacOS/Google Chrome Helper (Renderer) --type=renderer", 310},
        {1601, 1, 1.1, 9 * 3600, "/Applications/Slack.app/Contents/MacOS/Slack", 480},
        {1602, 1601, 0.6, 9 * 3600, "/Applications/Slack.app/Contents/Frameworks/Slack Helper (Renderer).app/Contents/MacOS/Slack Helper (Renderer) --type=renderer", 690},
        {1701, 1, 3.4, 6 * 3600, "/Applications/Cursor.app/Contents/MacOS/Cursor", 760},
        {1702, 1701, 2.2, 6 * 3600, "/Applications/Cursor.app/Contents/Frameworks/Cursor Helper (Plugin).app/Contents/MacOS/Cursor Helper (Plugin) --type=utility", 1350},
        {1801, 1, 0.9, 8 * 3600, "/Applications/iTerm.app/Contents/MacOS/iTerm2", 220},
        {1810, 1801, 0.0, 8 * 3600, "-zsh", 8},
        {1811, 1801, 0.0, 6 * 3600, "-zsh", 8},
        {1850, 1810, 2.6 + wobble / 4, 2 * 3600 + 900, "node /opt/homebrew/bin/claude", 590},
        {1870, 1850, 99.1, 47 * 60 - tick * 2, "php vendor/bin/phpunit --filter CheckoutTest", 380},
        {1880, 1850, 0.0, 2 * 3600 + 300, "/bin/zsh -c until curl -sf localhost:8080/health; do sleep 2; done", 6},
        {1901, 1, 0.3, 3 * 3600 + 1200, "/Library/Java/JavaVirtualMachines/zulu-17.jdk/Contents/Home/bin/java -Xmx4g -cp gradle-daemon-main-8.4.jar org.gradle.launcher.daemon.bootstrap.GradleDaemon 8.4", 2690},
        {1902, 1, 0.1, 3 * 3600, "/Library/Java/JavaVirtualMachines/zulu-17.jdk/Contents/Home/bin/java -cp kotlin-compiler-embeddable.jar org.jetbrains.kotlin.daemon.KotlinCompileDaemon", 1240},
        {2001, 1811, 0.8, 14 * 3600, "node /Users/marta/dev/shop/node_modules/.bin/vite --port 5173", 310},
        {2002, 1811, 0.2, 14 * 3600, "npm run dev", 90},
        {2101, 1, 3.8, 7 * 3600, "/Applications/Docker.app/Contents/MacOS/com.docker.backend", 420},
        {2102, 2101, 5.6 + wobble / 2, 7 * 3600, "/System/Library/Frameworks/Virtualization.framework/Versions/A/XPCServices/com.apple.Virtualization.VirtualMachine.xpc/Contents/MacOS/com.apple.Virtualization.VirtualMachine", 3100},
        {2201, 1, 0.2, 26 * 3600, "/Applications/Spotify.app/Contents/MacOS/Spotify", 410},
        {2301, 1, 1.4, 1800, "/Applications/Zoradoza.app/Contents/MacOS/Zoradoza", 120},
        {2401, 1810, 0.0, 1200, "/opt/homebrew/bin/python3 -m http.server 8000", 28},
    };
    Reading reading;
    for (const P &row : table) {
        reading.procs.append(Proc{.pid = row.pid,
                                  .ppid = row.ppid,
                                  .cpu = row.cpu,
                                  .elapsed = row.elapsed,
                                  .args = QString::fromUtf8(row.args),
                                  .mem = qint64(row.memMiB * MiB)});
    }
    // The long tail of a real Mac: hundreds of small system services.
    const char *services[] = {"/usr/libexec/trustd", "/usr/libexec/secinitd", "/usr/sbin/cfprefsd agent",
                              "/usr/libexec/UserEventAgent (Aqua)", "/System/Library/Frameworks/CoreServices.framework/Frameworks/Metadata.framework/Versions/A/Support/mdworker_shared -s mdworker",
                              "/usr/libexec/xpcproxy", "/usr/sbin/distnoted agent", "/usr/libexec/lsd",
                              "/System/Library/PrivateFrameworks/CloudKitDaemon.framework/Support/cloudd",
                              "/usr/libexec/nsurlsessiond", "/usr/libexec/runningboardd", "/usr/libexec/syspolicyd"};
    qint64 pid = 3000;
    for (int i = 0; i < 380; ++i) {
        reading.procs.append(Proc{.pid = pid++, .ppid = 1, .cpu = (i % 23 == 0) ? 0.3 : 0.0, .elapsed = 26 * 3600 - i * 60,
                                  .args = QString::fromUtf8(services[i % std::size(services)]), .mem = qint64((4 + i % 11) * MiB)});
    }
    reading.groups = groupByApp(reading.procs);
    for (Group &group : reading.groups) {
        if (group.name == u"Server di sviluppo")
            group.ports = {3000, 5173, 24678};
        else if (group.name == u"Python")
            group.ports = {8000};
        else if (group.name == u"Docker / macchina virtuale")
            group.ports = {2375, 5432, 6379, 8080, 9200};
    }
    reading.stats = Stats{.memTotal = 32 * GiB,
                          .swapUsed = qint64((8.6 - 0.012 * tick) * GiB),
                          .swapTotal = 10 * GiB,
                          .diskFree = qint64(38.2 * GiB),
                          .diskTotal = qint64(494.4 * GiB),
                          .cpus = 10,
                          .load = 11.8 + wobble / 5};
    return reading;
}

Reading quietMachine(QList<Group> groups)
{
    Reading reading;
    for (const Group &group : groups) {
        for (const qint64 pid : group.pids)
            reading.procs.append(Proc{.pid = pid, .ppid = 1, .cpu = 0, .elapsed = group.elapsed, .args = group.name, .mem = 0});
    }
    reading.groups = std::move(groups);
    reading.stats = Stats{.memTotal = 16 * GiB,
                          .swapUsed = 0,
                          .swapTotal = 2 * GiB,
                          .diskFree = 300 * GiB,
                          .diskTotal = 500 * GiB,
                          .cpus = 8,
                          .load = 1.2};
    return reading;
}

QList<Group> manyGroups(int count)
{
    QList<Group> groups;
    for (int i = 1; i <= count; ++i) {
        // pids far above any kernel's limit: nothing real can ever be signalled.
        groups.append(Group{.name = QStringLiteral("App %1").arg(i),
                            .mem = (count + 1 - i) * 100 * MiB,
                            .count = 1,
                            .elapsed = 600,
                            .cpu = double(i % 9),
                            .pids = {900000000 + i}});
    }
    return groups;
}

HomeFixture::HomeFixture()
{
    theme(*qApp);
    probe->next = [] { return std::make_shared<const Reading>(busyDeveloper()); };
}

HomeFixture::~HomeFixture()
{
    home.reset();
    // A read still held ends now, finding the loop gone.
    probe->release();
}

HomeScreen &HomeFixture::build()
{
    const Places places = Places::under(userHome.isEmpty() ? dir.path() : userHome, platform);
    const auto history = std::make_shared<HistoryStore>(dir.filePath(QStringLiteral("history.json")));
    const std::optional<Update> announced = update;
    HomeScreen::Options options{
        .monitor = {
            .loop = {.probe = probe,
                     .platform = platform,
                     .history = history,
                     .notify = [](const QString &, const QString &) {},
                     .interval = std::chrono::hours(1)},
            .actions = {.runner = runner, .replay = replay, .preferences = services.preferences},
            .folders = {.places = places, .runner = runner, .preferences = services.preferences, .history = history},
            .chores = {.runner = runner,
                       .checkForUpdate = [announced]() -> QCoro::Task<std::optional<Update>> { co_return announced; },
                       .preferences = services.preferences,
                       .reviewPrompt = services.reviewPrompt,
                       .interval = std::chrono::hours(24)},
        },
        .platform = platform,
        .runner = runner,
        .replay = replay,
        .places = places,
        // The "Avvio" tab reads a desktop setup in the temporary folder, with no tools.
        .startup = StartupEnv{.runner = Runner(dir.filePath(QStringLiteral("tools"))),
                              .home = dir.path(),
                              .platform = Platform::Linux,
                              .xdg = {.configHome = dir.filePath(QStringLiteral("config")),
                                      .configDirs = {dir.filePath(QStringLiteral("xdg"))}}},
        .urlOpener = services.urlOpener,
    };
    home = std::make_unique<HomeScreen>(std::move(options), toastTime);
    home->resize(800, 1000);
    return *home;
}

HomeScreen &HomeFixture::show()
{
    build();
    home->show();
    return *home;
}

void HomeFixture::refresh()
{
    await(home->monitor().loop().refresh());
}

QColor over(const QColor &top, const QColor &bottom)
{
    const double alpha = top.alphaF();
    const auto mix = [alpha](double a, double b) { return a * alpha + b * (1 - alpha); };
    return QColor::fromRgbF(float(mix(top.redF(), bottom.redF())), float(mix(top.greenF(), bottom.greenF())),
                            float(mix(top.blueF(), bottom.blueF())));
}

void savePng(QWidget *widget, const QString &name)
{
    // Layouts settle on posted events; the picture shows the screen as the user would see it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QString folder = QStringLiteral(ZORADOZA_TEST_OUTPUT "/screens");
    QDir().mkpath(folder);
    widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

ConfirmDialog *openDialog(QWidget *window)
{
    ConfirmDialog *dialog = nullptr;
    waitUntil([&] {
        dialog = window->findChild<ConfirmDialog *>();
        return dialog && dialog->isVisible();
    });
    return dialog;
}

} // namespace zoradoza::test
