#include "host/gui.h"

#include "app/screens/theme.h"

#include "app/monitor/metrics.h"
#include "app/platform/error.h"
#include "app/platform/notify.h"
#include "app/platform/printable.h"
#include "app/platform/runner.h"
#include "app/reading/macos/livemem.h"
#include "app/remote/remote.h"
#include "host/engine.h"
#include "app/screens/homescreen.h"
#include "app/startup/sources.h"
#include "host/loginitem.h"
#include "host/mainwindow.h"
#include "host/statusicon.h"
#include "host/platformservices.h"
#include "host/quitsignals.h"
#include "host/reopen.h"
#include "host/singleinstance.h"
#include "host/startupcommand.h"

#include <QApplication>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace zoradoza {

namespace {

// Saves the window's picture once `readings` readings have been drawn (or, if they do not
// come, after a generous wait) and ends the program.
void screenshotAfter(MainWindow &window, const MonitorLoop &loop, const QString &file, int readings)
{
    const auto save = [&window, file] {
        if (window.grab().save(file)) {
            QCoreApplication::exit(0);
            return;
        }
        std::fprintf(stderr, "Zoradoza: %s\n",
                     QCoreApplication::translate("Main", "non riesco a salvare %1").arg(file).toLocal8Bit().constData());
        QCoreApplication::exit(1);
    };
    auto seen = std::make_shared<int>(0);
    // The last reading counted, held so that a new one cannot reuse its address.
    auto last = std::make_shared<ReadingPtr>();
    QObject::connect(&loop, &MonitorLoop::changed, &window, [&loop, &window, seen, last, readings, save] {
        const ReadingPtr &reading = loop.reading();
        if (!reading || reading == *last)
            return;
        *last = reading;
        if (++*seen == readings)
            // Lets the screens lay out and paint the last reading first.
            QTimer::singleShot(500, &window, save);
    });
    QTimer::singleShot(readings * 2000 + 30000, &window, save);
}

} // namespace

HomeScreen::Options windowOptions(const CommandLine &options, const Services &services)
{
    const Runner runner(options.toolRoot);
    // A tool root plays a recorded machine back.
    const bool replay = !options.toolRoot.isEmpty();
    // One memory sampler on the macOS path, for the readings and the "Avvio" tab alike.
    const auto liveMem = options.platform == Platform::Mac ? std::make_shared<LiveMem>(runner) : nullptr;
    const std::shared_ptr<ContainerEngine> containers = hostContainerEngine(options);
    const auto history = std::make_shared<HistoryStore>(options.historyFile);
    return {
        .monitor = {
            .loop = {.probe = makeProbe(options.platform, runner, options.places.home, liveMem, containers),
                     .platform = options.platform,
                     .history = history,
                     .notify = [runner](const QString &title, const QString &detail) { notify(runner, title, detail); }},
            .actions = {.containers = containers, .runner = runner, .replay = replay, .preferences = services.preferences},
            .folders = {.places = options.places, .runner = runner, .preferences = services.preferences, .history = history},
            .chores = {.runner = runner, .preferences = services.preferences, .reviewPrompt = services.reviewPrompt},
        },
        .platform = options.platform,
        .runner = runner,
        .replay = replay,
        .places = options.places,
        .rereadPlaces = [platform = options.platform] { return readPlaces(platform); },
        .startup = startupEnv(options.platform, runner, liveMem, startupPlaces(options.places)),
        .urlOpener = services.urlOpener,
    };
}

void connectWindow(MainWindow &window, StatusIcon &statusIcon, ReopenWatch &reopen)
{
    statusIcon.attach(&window);
    QObject::connect(&reopen, &ReopenWatch::reopened, &window, [&window, &statusIcon] {
        if (window.isHidden())
            statusIcon.showWindow();
    });
    window.setKeepRunning([bar = QPointer<StatusIcon>(&statusIcon)] { return bar && bar->hasStatusItem(); });
    QObject::connect(&statusIcon, &StatusIcon::statusItemChanged, &window, [&window, &statusIcon](bool shown) {
        if (!shown && window.isHidden())
            statusIcon.showWindow();
    });
}

int runGui(const CommandLine &options)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(applicationId());
    const bool screenshot = !options.screenshot.isEmpty();

    // A picture run is a separate, short-lived instance: it neither hands over to a running
    // program nor blocks the next launch.
    SingleInstance instance(singleInstanceFolder(options.hostPlaces));
    try {
        if (!screenshot && !instance.claim())
            return 0;
    } catch (const Error &error) {
        // Whoever made the shared place first cannot keep the window from opening: this launch
        // runs on its own and says why a later one will not find it.
        std::fprintf(stderr, "Zoradoza: %s\n",
                     QCoreApplication::translate("Main", "%1 (la finestra si apre lo stesso, ma un altro avvio non la ritroverà)")
                         .arg(printable(error.message()))
                         .toLocal8Bit()
                         .constData());
    }

    // The tray draws on the desktop's panel: it takes the desktop's palette, not the app's theme.
    const QPalette desktop = QGuiApplication::palette();
    theme(*qApp);
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, qApp, [] { QCoreApplication::quit(); });

    const std::unique_ptr<LoginItem> loginItem = systemLoginItem(options.hostPlaces);
    StatusIcon statusIcon(systemStatusItem, desktop);
    statusIcon.setLoginItem(loginItem.get());
    ReopenWatch reopen;
    watchReopen(*qApp, reopen);
    const Services services = platformServices();
    Remote remote(builtRemoteConfig(), std::make_shared<KeychainStore>(), services.preferences);

    HomeScreen::Options screenOptions = windowOptions(options, services);
    screenOptions.monitor.loop.statusItem = &statusIcon;
    screenOptions.monitor.chores.startUploading
        = [&remote](Remote::SummaryProvider provider) { remote.startUploading(std::move(provider)); };
    // The home screen owns the monitor and starts it when first shown; closing the program
    // deletes the window, and with it the monitor, whose history is saved as it goes.
    auto *home = new HomeScreen(std::move(screenOptions));
    Monitor &monitor = home->monitor();
    home->selectTab(Tab(options.tab));
    MainWindow window(home);
    // The preference is for this machine's own readings: a picture run or a replayed machine
    // writes metrics only when asked on its command line.
    const bool ownMachine = !screenshot && options.toolRoot.isEmpty();
    const QString metricsDir = !options.metricsDir.isEmpty() ? options.metricsDir
        : ownMachine                                         ? services.preferences->value(metricsDirKey.toString()).toString()
                                                             : QString();
    if (!metricsDir.isEmpty()) {
        // Told once per distinct failure, not every two seconds.
        exportMetrics(monitor, metricsDir, [last = std::make_shared<QString>()](const QString &message) {
            if (message == *last)
                return;
            *last = message;
            std::fprintf(stderr, "Zoradoza: %s\n", message.toLocal8Bit().constData());
        });
    }
    connectWindow(window, statusIcon, reopen);

    const auto quit = [] { QCoreApplication::quit(); };
    QObject::connect(&window, &MainWindow::quitRequested, qApp, quit, Qt::QueuedConnection);
    QObject::connect(&statusIcon, &StatusIcon::quitRequested, qApp, quit, Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::activationRequested, &statusIcon, &StatusIcon::showWindow);

    home->selectTab(Tab(options.tab));
    if (screenshot)
        screenshotAfter(window, monitor.loop(), options.screenshot, options.screenshotReadings);
    if (options.hidden && !screenshot)
        monitor.start();
    else
        window.show();
    return QApplication::exec();
}

} // namespace zoradoza
