#include "app/monitor/homestate.h"

#include "app/platform/error.h"
#include "app/platform/notify.h"
#include "app/platform/reveal.h"
#include "app/reading/diagnosis.h"
#include "app/reading/format.h"
#include "app/reading/grouping.h"

#include <QCoreApplication>

#include <cmath>

namespace zoradoza {

void push(QList<double> &list, double value)
{
    constexpr qsizetype capacity = 60;
    while (list.size() >= capacity)
        list.removeFirst();
    list.append(value);
}

namespace {

QString describe(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

HomeState::HomeState(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_history(loadHistory(m_options.historyPath))
    , m_appMemory(zoradoza::appMemory(m_history))
    , m_lastAlertAt(QDate(2000, 1, 1), QTime(0, 0))
    , m_lastSavedAt(m_options.now())
{
    if (!m_options.probe)
        m_options.probe = makeProbe(m_options.platform, m_options.runner, m_options.places.home, nullptr, m_options.containers);
    if (!m_options.notify) {
        m_options.notify = [runner = m_options.runner](const QString &title, const QString &detail) {
            zoradoza::notify(runner, title, detail);
        };
    }
    if (!m_options.checkForUpdate)
        m_options.checkForUpdate = [runner = m_options.runner] { return zoradoza::checkForUpdate(runner); };
    if (!m_options.rereadPlaces)
        m_options.rereadPlaces = [places = m_options.places] { return places; };
    if (m_options.ownPid == 0)
        m_options.ownPid = QCoreApplication::applicationPid();
}

HomeState::~HomeState()
{
    delete m_refreshTimer.data();
    delete m_slowTimer.data();
    try {
        saveHistory(m_history, m_options.historyPath);
    } catch (const Error &) {
        // Nobody is left to tell: the next start keeps the file of the last successful save.
    }
}

void HomeState::start()
{
    if (m_refreshTimer)
        return;
    refresh();
    m_refreshTimer = new QTimer(this);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { refresh(); });
    m_refreshTimer->start(m_options.refreshInterval);
    runStartupDuties();
}

QCoro::Task<> HomeState::refresh()
{
    QPointer<HomeState> self(this);
    const std::shared_ptr<Probe> probe = m_options.probe;
    ReadingPtr reading;
    try {
        reading = co_await probe->read();
    } catch (const std::exception &error) {
        if (self) {
            self->m_error = describe(error);
            Q_EMIT self->changed();
        }
        co_return;
    }
    if (!self)
        co_return;
    try {
        const Reading &r = *reading;
        const AppTotals apps = appTotals(r.groups);
        m_reading = reading;
        m_error.reset();
        push(m_cpuHistory, r.stats.cpus > 0 ? apps.cpu / static_cast<double>(r.stats.cpus) : 0);
        push(m_swapHistory, static_cast<double>(r.stats.swapUsed));
        push(m_memHistory, static_cast<double>(apps.mem));
        m_diagnosis = diagnose(r, words(), m_swapHistory, m_detectorMemory, m_appMemory, m_options.now().toSecsSinceEpoch());
        Q_EMIT changed();

        const QDateTime now = m_options.now();
        addSample(m_history, diskUsedKey, now.toSecsSinceEpoch(), r.stats.diskTotal - r.stats.diskFree);
        sampleApps(r, now.toSecsSinceEpoch());
        if (m_lastSavedAt.secsTo(now) >= 10 * 60) {
            saveHistory(m_history, m_options.historyPath);
            m_lastSavedAt = now;
        }

        const Verdict v = m_diagnosis.verdict;
        if (v.severity == Severity::bad
            && (v.area != m_lastAlertArea || m_lastAlertAt.secsTo(now) >= 3600)) {
            m_lastAlertArea = v.area;
            m_lastAlertAt = now;
            m_options.notify(v.title, v.detail);
        }

        QStringList lines;
        for (qsizetype i = 0; i < std::min<qsizetype>(3, r.groups.size()); ++i)
            lines.append(displayName(r.groups[i].name) + QStringLiteral(" · ") + gb(r.groups[i].mem));
        if (m_options.statusItem)
            m_options.statusItem->update(static_cast<int>(v.severity), v.title, lines);
    } catch (const std::exception &error) {
        m_error = describe(error);
        Q_EMIT changed();
    }
}

void HomeState::selectTab(Tab tab)
{
    m_tab = tab;
    m_visited.insert(tab);
    Q_EMIT changed();
}

void HomeState::setConfirm(std::function<QCoro::Task<bool>(QString, QString, QString)> confirm)
{
    m_options.confirm = std::move(confirm);
}

void HomeState::sampleApps(const Reading &reading, qint64 now)
{
    if (!appSampleDue(m_history, now))
        return;
    QHash<qint64, const Proc *> byPid;
    for (const Proc &proc : reading.procs)
        byPid.insert(proc.pid, &proc);
    // Groups come heaviest first.
    QList<AppFigure> apps;
    for (qsizetype i = 0; i < std::min<qsizetype>(10, reading.groups.size()); ++i) {
        const Group &group = reading.groups[i];
        qint64 oldest = 0;
        for (const qint64 pid : group.pids) {
            const Proc *proc = byPid.value(pid);
            if (proc && proc->started > 0 && (oldest == 0 || proc->started < oldest))
                oldest = proc->started;
        }
        apps.append({.name = group.name, .mem = group.mem, .started = oldest / 1000});
    }
    addAppSamples(m_history, apps, now);
    m_appMemory = zoradoza::appMemory(m_history);
}

QCoro::Task<> HomeState::close(Group group, bool force)
{
    co_await closeAsking(std::move(group), force, QString(), false);
}

std::optional<QString> HomeState::actionsOff() const
{
    if (!m_options.replay)
        return std::nullopt;
    return tr("Replica di una macchina registrata: le sue app e i suoi file non sono su questo computer, quindi qui nulla "
              "si chiude, si ferma, si mostra o si elimina.");
}

QCoro::Task<> HomeState::closeAsking(Group group, bool force, QString confirmLabel, bool listed)
{
    if (const std::optional<QString> off = actionsOff()) {
        Q_EMIT toast(tr("Nessuna app chiusa: %1").arg(*off));
        co_return;
    }
    if (group.container && m_options.containers) {
        co_await closeContainer(std::move(group), force);
        co_return;
    }
    if (!m_reading || !m_options.confirm)
        co_return;
    // The pids signalled are those of the reading on which the user decided.
    const ReadingPtr decided = m_reading;
    const qsizetype count = killList(group, decided->procs, m_options.ownPid).size();
    const QString name = displayName(group.name);
    const QString title = (force ? tr("Forzare la chiusura di %1?") : tr("Chiudere %1?")).arg(name);
    const QString text = tr("Verranno chiusi %n processi, compresi quelli avviati da questa app. Il lavoro non salvato "
                            "potrebbe andare perso.", nullptr, int(count));
    if (confirmLabel.isEmpty())
        confirmLabel = force ? tr("Forza chiusura") : tr("Chiudi");

    QPointer<HomeState> self(this);
    const auto confirm = m_options.confirm;
    const bool yes = co_await confirm(title, text, confirmLabel);
    if (!self || !yes)
        co_return;
    // A close waits for its processes to exit: the user sees at once that it is under way.
    Q_EMIT toast(force ? tr("Forzo la chiusura di %1…").arg(name) : tr("Chiudo %1…").arg(name));
    const ActionOptions actionOptions{.ownPid = m_options.ownPid, .grace = m_options.closeGrace};
    const ActionOutcome outcome = co_await closeGroup(group, decided->procs, force, actionOptions);
    if (!self)
        co_return;
    // Processes whose pid now names another process are left alone: the message says so
    // rather than claiming the app was closed.
    if (outcome.skipped.isEmpty()) {
        Q_EMIT toast(listed ? tr("Ho chiuso %1: circa %2 liberati.").arg(name, gb(group.mem))
                            : tr("%1 chiuso: circa %2 liberati").arg(name, gb(group.mem)));
        countWin();
    } else if (outcome.signalled.isEmpty()) {
        Q_EMIT toast(tr("%1 non chiuso: i suoi processi non sono più quelli elencati").arg(name));
    } else {
        Q_EMIT toast(tr("%1 chiuso in parte: %n processi non erano più quelli elencati", nullptr,
                        int(outcome.skipped.size()))
                         .arg(name));
        countWin();
    }
    refresh();
}

QCoro::Task<> HomeState::closeContainer(Group group, bool force)
{
    if (!m_options.confirm)
        co_return;
    const Container container = *group.container;
    const QString title = (force ? tr("Forzare la chiusura di %1?") : tr("Chiudere %1?")).arg(group.name);
    const QString text = QCoreApplication::translate(
        "HomeState", "Il container %1 verrà fermato dal suo motore (%2). Il lavoro non salvato al suo interno "
                     "potrebbe andare perso.").arg(container.name, container.engine);
    const QString label = force ? tr("Forza chiusura") : tr("Chiudi");
    QPointer<HomeState> self(this);
    const auto confirm = m_options.confirm;
    const std::shared_ptr<ContainerEngine> engine = m_options.containers;
    if (!co_await confirm(title, text, label) || !self)
        co_return;
    Q_EMIT toast(force ? tr("Forzo la chiusura di %1…").arg(group.name) : tr("Chiudo %1…").arg(group.name));
    std::optional<QString> failure;
    try {
        co_await engine->act(container, force ? ContainerAction::kill : ContainerAction::stop);
    } catch (const Error &error) {
        failure = error.message();
    }
    if (!self)
        co_return;
    if (failure) {
        Q_EMIT toast(tr("Non è riuscito: %1").arg(*failure));
        co_return;
    }
    Q_EMIT toast(tr("%1 chiuso: circa %2 liberati").arg(group.name, gb(group.mem)));
    countWin();
    refresh();
}

QCoro::Task<> HomeState::pauseContainer(Container container, bool pause)
{
    QPointer<HomeState> self(this);
    const std::shared_ptr<ContainerEngine> engine = m_options.containers;
    try {
        co_await engine->act(container, pause ? ContainerAction::pause : ContainerAction::unpause);
    } catch (const Error &error) {
        if (self)
            Q_EMIT self->toast(tr("Non è riuscito: %1").arg(error.message()));
    }
}

void HomeState::togglePause(const Group &group)
{
    if (!m_reading)
        return;
    if (const std::optional<QString> off = actionsOff()) {
        Q_EMIT toast(tr("Nessuna app in pausa: %1").arg(*off));
        return;
    }
    const bool pause = !m_paused.contains(group.name);
    // A container is paused by its engine, which knows all of its processes.
    if (group.container && m_options.containers)
        pauseContainer(*group.container, pause);
    else
        pauseGroup(group, m_reading->procs, pause, {.ownPid = m_options.ownPid});
    if (pause)
        m_paused.insert(group.name);
    else
        m_paused.remove(group.name);
    Q_EMIT changed();
    const QString name = displayName(group.name);
    Q_EMIT toast(pause ? tr("%1 in pausa: non usa la CPU finché non lo riprendi.").arg(name) : tr("%1 ripreso.").arg(name));
}

QCoro::Task<> HomeState::reveal(Group group)
{
    if (group.path.isEmpty() || group.container || actionsOff())
        co_return;
    QPointer<HomeState> self(this);
    const bool shown = co_await zoradoza::reveal(m_options.runner, group.path);
    if (self && !shown)
        Q_EMIT self->notShown(group.path);
}

QCoro::Task<> HomeState::remedy(const Finding &finding)
{
    if (finding.group) {
        co_await closeAsking(*finding.group, false, finding.action, false);
        co_return;
    }
    // Processes of several apps: the question names them, and the figure freed is theirs.
    Group group{.name = finding.target.isEmpty() ? finding.text : finding.target, .pids = finding.pids};
    if (m_reading) {
        for (const Proc &proc : m_reading->procs) {
            if (finding.pids.contains(proc.pid))
                group.mem += proc.mem;
        }
    }
    co_await closeAsking(std::move(group), false, finding.action, true);
}

QCoro::Task<> HomeState::countWin()
{
    // A failing store or prompt never affects the close that was counted.
    try {
        const std::shared_ptr<Preferences> prefs = m_options.services.preferences;
        const std::shared_ptr<ReviewPrompt> prompt = m_options.services.reviewPrompt;
        const qint64 wins = prefs->value(QStringLiteral("wins")).toLongLong() + 1;
        prefs->setValue(QStringLiteral("wins"), wins);
        if (wins > 2 && !prefs->value(QStringLiteral("reviewAsked")).toBool() && prompt && prompt->available()) {
            prefs->setValue(QStringLiteral("reviewAsked"), true);
            prompt->request();
        }
    } catch (const std::exception &) {
    }
    co_return;
}

void HomeState::openUrl(const QString &url)
{
    if (m_options.services.urlOpener)
        m_options.services.urlOpener->open(url);
}

QCoro::Task<> HomeState::measureFolders()
{
    const quint64 run = ++m_folderRun;
    const QList<Folder> folders = foldersToMeasure(m_options.places,
                                                   watchedFolders(*m_options.services.preferences));
    QPointer<HomeState> self(this);
    // Named before the co_await: GCC 12 mishandles temporaries inside a co_await expression.
    std::function<void(const QList<Folder> &)> show = [self, run](const QList<Folder> &list) {
        if (self && self->m_folderRun == run) {
            self->m_folders = list;
            Q_EMIT self->changed();
        }
    };
    co_await measureAndRecord(folders, std::move(show));
}

QCoro::Task<> HomeState::measureAgain(QStringList paths)
{
    QList<Folder> touched = foldersTouching(m_folders, paths);
    if (touched.isEmpty())
        co_return;
    // Shown as being measured until their du answers.
    for (Folder &folder : touched)
        folder.bytes = -1;
    QPointer<HomeState> self(this);
    // Only the sizes of these folders change; a full run started meanwhile keeps its own list.
    std::function<void(const QList<Folder> &)> show = [self](const QList<Folder> &list) {
        if (!self)
            return;
        for (const Folder &folder : list) {
            for (Folder &shown : self->m_folders) {
                if (shown.path == folder.path)
                    shown.bytes = folder.bytes;
            }
        }
        Q_EMIT self->changed();
    };
    co_await measureAndRecord(std::move(touched), std::move(show));
}

QCoro::Task<> HomeState::measureAndRecord(QList<Folder> folders, std::function<void(const QList<Folder> &)> show)
{
    QPointer<HomeState> self(this);
    FolderRunHooks hooks{
        .listed = show,
        // Every run's sizes are samples, a run overtaken by a later one included.
        .measured = [self, show](const QList<Folder> &list, qsizetype index) {
            addSample(self->m_history, list[index].path, self->m_options.now().toSecsSinceEpoch(), list[index].bytes);
            show(list);
        },
    };
    const QList<Folder> measured
        = co_await zoradoza::measureFolders(m_options.runner, std::move(folders), QPointer<const QObject>(this), std::move(hooks));
    if (!self || !allMeasured(measured))
        co_return;
    try {
        saveHistory(self->m_history, self->m_options.historyPath);
    } catch (const Error &) {
        // Saved again at the next run, or when the state goes away.
    }
}

void HomeState::addFolder(const QString &path)
{
    addWatchedFolder(*m_options.services.preferences, path);
    measureFolders();
}

void HomeState::removeFolder(const QString &path)
{
    removeWatchedFolder(*m_options.services.preferences, path);
    // A known folder at the same place stays: only the user's own row goes.
    const qsizetype removed
        = m_folders.removeIf([&path](const Folder &folder) { return folder.watched && folder.path == path; });
    if (removed > 0)
        Q_EMIT changed();
}

void HomeState::runStartupDuties()
{
    QPointer<HomeState> self(this);
    if (m_options.startUploading) {
        m_options.startUploading([self]() -> QCoro::Task<MachineSummary> {
            if (!self)
                throw Error(QStringLiteral("Zoradoza: la schermata principale non c'è più"));
            co_return co_await self->summary();
        });
    }
    runSlowDuties();
    m_slowTimer = new QTimer(this);
    connect(m_slowTimer, &QTimer::timeout, this, &HomeState::runSlowDuties);
    m_slowTimer->start(m_options.slowInterval);
}

void HomeState::runSlowDuties()
{
    measureFolders();
    checkUpdate();
}

QCoro::Task<> HomeState::checkUpdate()
{
    QPointer<HomeState> self(this);
    const auto check = m_options.checkForUpdate;
    if (!check)
        co_return;
    std::optional<Update> result = co_await check();
    if (!self)
        co_return;
    m_update = std::move(result);
    Q_EMIT changed();
}

QCoro::Task<MachineSummary> HomeState::summary()
{
    if (m_reading)
        co_return MachineSummary::of(m_diagnosis.verdict, m_reading->stats, m_reading->groups);
    // No reading held yet: take one of our own instead of waiting for the loop, and diagnose it
    // the same way.
    const std::shared_ptr<Probe> probe = m_options.probe;
    const ReadingPtr reading = co_await probe->read();
    CommandLineCache memory;
    const Diagnosis diagnosis = diagnose(*reading, words(), {double(reading->stats.swapUsed)}, memory);
    co_return MachineSummary::of(diagnosis.verdict, reading->stats, reading->groups);
}

} // namespace zoradoza
