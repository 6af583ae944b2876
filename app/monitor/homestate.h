#pragma once

#include "app/containers/engine.h"
#include "app/history/foldermonitor.h"
#include "app/history/history.h"
#include "app/monitor/statusitem.h"
#include "app/platform/places.h"
#include "app/platform/runner.h"
#include "app/platform/services.h"
#include "app/platform/words.h"
#include "app/reading/actions.h"
#include "app/reading/probe.h"
#include "app/reading/commandlinecache.h"
#include "app/reading/reading.h"
#include "app/remote/remote.h"
#include "app/startup/inventory.h"
#include "app/updates/updates.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace zoradoza {

// The tabs of the home screen, in the order of the tab bar.
enum class Tab { overview, ram, cpu, disk, cleanup, startup };
inline constexpr int tabCount = 6;

inline size_t qHash(Tab tab, size_t seed = 0) noexcept
{
    return ::qHash(int(tab), seed);
}

// Appends a sample and keeps the list at the last 60.
void push(QList<double> &list, double value);

// The home screen's state: owns the two-second monitor loop and everything the screens show.
// Screens read it and redraw on `changed`; it never touches a widget.
class HomeState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeState)

public:
    // Everything with an outside effect comes in here: the host builds the real ones, a test
    // hands in its own. Nothing is looked up behind the state's back.
    struct Options
    {
        // Where readings come from; none: the probe of `platform`, with `runner` and
        // `containers`.
        std::shared_ptr<Probe> probe;
        // The container engine the containers' groups act through; none: no containers.
        std::shared_ptr<ContainerEngine> containers;
        // Whose tools, folders and words are used (the probe made when none is given, the
        // folder measuring runs, the cleanup scan, every text naming the machine): the host's
        // choice, this system's or a recorded Mac's replayed through `runner`.
        Platform platform = Platform::Linux;
        // The user's places, read once by the host by the rules of `platform`: where the known
        // folders are looked for, what the "Pulizia" tab scans and cleans, the home of the disk
        // figures; and how to read them again when a cleaning starts (none: they stay as they
        // are).
        Places places;
        PlacesReader rereadPlaces;
        // Runs the tools of the probe made when none is given, of notifications, of revealing a
        // file, of the folder measuring runs, of the update check and of the sections.
        Runner runner;
        // The readings are a recorded machine played back through `runner`'s tool root: every
        // tab says so, no action on its apps runs here, and the cleanup lists the recording's
        // home under the root.
        bool replay = false;
        // Preferences store, review prompt and URL opener.
        Services services;
        // The host's status item; none when the app runs without one. Outlives the state.
        StatusItem *statusItem = nullptr;
        // Where the history is kept; the app's is `historyFile(places)`.
        QString historyPath;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        // Raises a desktop notification; by default through `runner`.
        std::function<void(const QString &title, const QString &detail)> notify;
        // The update check; by default the maker's site, with `runner`'s tools.
        std::function<QCoro::Task<std::optional<Update>>()> checkForUpdate;
        // Starts the companion uploads with the provider of summaries; none: no companion.
        std::function<void(Remote::SummaryProvider)> startUploading;
        // Asks the user to confirm a close: title, text, confirming button; true means yes.
        std::function<QCoro::Task<bool>(QString, QString, QString)> confirm;
        std::chrono::milliseconds refreshInterval = std::chrono::seconds(2);
        std::chrono::milliseconds slowInterval = std::chrono::hours(6);
        // How long a close waits between asking the processes to exit and killing them.
        std::chrono::milliseconds closeGrace = std::chrono::seconds(3);
        qint64 ownPid = 0; // 0: this process
        // What the "Avvio" tab reads: handed to its section when the tab is first opened; the
        // state itself never uses it.
        StartupEnv startup;
    };

    explicit HomeState(Options options, QObject *parent = nullptr);
    // Cancels both timers and saves the history.
    ~HomeState() override;

    // The first showing of the home screen: first refresh, the timer, the start-up duties.
    void start();
    // One cycle of the loop; callers never wait for it.
    QCoro::Task<> refresh();

    void selectTab(Tab tab);
    void setConfirm(std::function<QCoro::Task<bool>(QString, QString, QString)> confirm);

    // Process actions on a whole app. A replay (a tool root) acts on nothing and says so.
    QCoro::Task<> close(Group group, bool force = false);
    // Pauses or resumes a whole app and says which it did.
    void togglePause(const Group &group);
    // Shows the app's program in the file manager; `notShown` tells when none took it.
    QCoro::Task<> reveal(Group group);
    // The remedy of a finding: close its group, or its pids under a group named after its
    // target; the question's button reads as the finding's own.
    QCoro::Task<> remedy(const Finding &finding);
    QCoro::Task<> countWin();
    // Opens a web address with the platform's handler, when the host provided one.
    void openUrl(const QString &url);
    // One measuring run of the known folders and those under "watched" (the preferences): lists
    // them unmeasured in `folders`, then measures them one du at a time, each size shown as it
    // comes and added to the history, which is saved at the end. Runs may overlap; `folders`
    // follows the latest one, while every run adds its samples.
    QCoro::Task<> measureFolders();
    // Measures again the folders shown in `folders` that hold one of `paths` or lie inside one
    // (after a cleaning took those paths away); each new size replaces the one shown.
    QCoro::Task<> measureAgain(QStringList paths);
    // Adds a folder the user chose to "watched" (once) and starts a measuring run.
    void addFolder(const QString &path);
    // Takes a folder the user added out of "watched" and out of `folders`; its history stays.
    void removeFolder(const QString &path);

    const StartupEnv &startupEnv() const { return m_options.startup; }
    const ReadingPtr &reading() const { return m_reading; }
    // The diagnosis of `reading()`, worked out once when the reading arrived; empty before.
    const Diagnosis &diagnosis() const { return m_diagnosis; }
    const std::optional<QString> &error() const { return m_error; }
    // What the tabs and sections are set up with.
    Platform platform() const { return m_options.platform; }
    // How the texts name the machine and its file manager on that platform.
    const Words &words() const { return wordsOf(m_options.platform); }
    const Runner &runner() const { return m_options.runner; }
    bool replay() const { return m_options.replay; }
    // Why the actions on apps and the system's files are off: the readings are a replay of a
    // recorded machine, whose processes and files are not this machine's. None: they act.
    std::optional<QString> actionsOff() const;
    const Places &places() const { return m_options.places; }
    const PlacesReader &rereadPlaces() const { return m_options.rereadPlaces; }
    Tab tab() const { return m_tab; }
    const QSet<Tab> &visited() const { return m_visited; }
    const std::optional<Update> &update() const { return m_update; }
    const QList<Folder> &folders() const { return m_folders; }
    const History &history() const { return m_history; }
    // The history's memory of the heaviest apps, for the findings.
    const AppMemory &appMemory() const { return m_appMemory; }
    // The time as the state's clock tells it.
    QDateTime now() const { return m_options.now(); }
    const QSet<QString> &paused() const { return m_paused; }
    const QList<double> &cpuHistory() const { return m_cpuHistory; }
    const QList<double> &swapHistory() const { return m_swapHistory; }
    const QList<double> &memHistory() const { return m_memHistory; }
    const std::optional<QString> &lastAlertArea() const { return m_lastAlertArea; }
    const QDateTime &lastAlertAt() const { return m_lastAlertAt; }
    const QDateTime &lastSavedAt() const { return m_lastSavedAt; }
    bool refreshTimerActive() const { return m_refreshTimer != nullptr; }
    bool slowTimerActive() const { return m_slowTimer != nullptr; }

Q_SIGNALS:
    // Some field changed: screens redraw from the state.
    void changed();
    // A transient message for the bottom of the window.
    void toast(const QString &text);
    // No file manager showed `path`.
    void notShown(const QString &path);

private:
    void runStartupDuties();
    void runSlowDuties();
    QCoro::Task<> checkUpdate();
    QCoro::Task<MachineSummary> summary();
    void sampleApps(const Reading &reading, qint64 now);
    // The close of `group` behind its question: the confirming button reads `confirmLabel` (the
    // default: "Chiudi" or "Forza chiusura"); `listed` when the name lists several apps or
    // processes rather than naming one app, which changes how the result reads.
    // Measures `folders` one du at a time, each size a sample of the history, `show` told as the
    // run goes; the history is saved when every folder got its size.
    QCoro::Task<> measureAndRecord(QList<Folder> folders, std::function<void(const QList<Folder> &)> show);
    QCoro::Task<> closeAsking(Group group, bool force, QString confirmLabel, bool listed);
    QCoro::Task<> closeContainer(Group group, bool force);
    QCoro::Task<> pauseContainer(Container container, bool pause);

    Options m_options;
    ReadingPtr m_reading;
    Diagnosis m_diagnosis;
    // What the detectors made of each command line, for the next reading.
    CommandLineCache m_detectorMemory;
    std::optional<QString> m_error;
    Tab m_tab = Tab::overview;
    QSet<Tab> m_visited;
    std::optional<Update> m_update;
    QList<Folder> m_folders;
    // The number of the latest measuring run: only it may change `m_folders`.
    quint64 m_folderRun = 0;
    QPointer<QTimer> m_refreshTimer;
    QPointer<QTimer> m_slowTimer;
    History m_history;
    AppMemory m_appMemory;
    QSet<QString> m_paused;
    QList<double> m_cpuHistory;
    QList<double> m_swapHistory;
    QList<double> m_memHistory;
    std::optional<QString> m_lastAlertArea;
    QDateTime m_lastAlertAt;
    QDateTime m_lastSavedAt;
};

} // namespace zoradoza
