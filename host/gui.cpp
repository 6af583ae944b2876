#include "host/gui.h"

#include "app/screens/theme.h"

#include "app/monitor/homestate.h"
#include "app/monitor/metrics.h"
#include "app/platform/error.h"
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
void screenshotAfter(MainWindow &window, HomeState &state, const QString &file, int readings)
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
    QObject::connect(&state, &HomeState::changed, &window, [&state, &window, seen, last, readings, save] {
        const ReadingPtr &reading = state.reading();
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

HomeState::Options windowOptions(const CommandLine &options)
{
    HomeState::Options stateOptions;
    stateOptions.platform = options.platform;
    stateOptions.runner = Runner(options.toolRoot);
    // A tool root plays a recorded machine back.
    stateOptions.replay = !options.toolRoot.isEmpty();
    stateOptions.places = options.places;
    stateOptions.rereadPlaces = [platform = options.platform] { return readPlaces(platform); };
    stateOptions.historyPath = options.historyFile;
    // One memory sampler on the macOS path, for the readings and the "Avvio" tab alike.
    const auto liveMem = options.platform == Platform::Mac ? std::make_shared<LiveMem>(stateOptions.runner) : nullptr;
    stateOptions.containers = hostContainerEngine(options);
    stateOptions.probe = makeProbe(options.platform, stateOptions.runner, options.places.home, liveMem, stateOptions.containers);
    stateOptions.startup = startupEnv(options.platform, stateOptions.runner, liveMem, startupPlaces(options.places));
    return stateOptions;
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

    HomeState::Options stateOptions = windowOptions(options);
    stateOptions.services = services;
    stateOptions.statusItem = &statusIcon;
    stateOptions.startUploading = [&remote](Remote::SummaryProvider provider) { remote.startUploading(std::move(provider)); };
    // The home screen owns the state and starts it when first shown; closing the program
    // deletes the window, and with it the state, whose destructor saves the history.
    auto *home = new HomeScreen(std::move(stateOptions));
    HomeState &state = home->state();
    state.selectTab(Tab(options.tab));
    MainWindow window(home);
    // The preference is for this machine's own readings: a picture run or a replayed machine
    // writes metrics only when asked on its command line.
    const bool ownMachine = !screenshot && options.toolRoot.isEmpty();
    const QString metricsDir = !options.metricsDir.isEmpty() ? options.metricsDir
        : ownMachine                                         ? services.preferences->value(metricsDirKey.toString()).toString()
                                                             : QString();
    if (!metricsDir.isEmpty()) {
        // Told once per distinct failure, not every two seconds.
        exportMetrics(state, metricsDir, [last = std::make_shared<QString>()](const QString &message) {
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

    state.selectTab(Tab(options.tab));
    if (screenshot)
        screenshotAfter(window, state, options.screenshot, options.screenshotReadings);
    if (options.hidden && !screenshot)
        state.start();
    else
        window.show();
    return QApplication::exec();
}

} // namespace zoradoza
