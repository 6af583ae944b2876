/*
 * Closes, pauses, resumes and shows apps and containers at the user's request. A close is refused
 * on a replayed recording; otherwise it asks the user, signals processes or calls the container's
 * engine, then reports by toast. The loop's current reading supplies the processes to act on, and
 * a successful close counts a win and refreshes the loop. This object can be destroyed during a
 * wait, so coroutines that touch members afterwards check a QPointer first.
 */
#include "app/monitor/appactions.h"

#include "app/monitor/monitorloop.h"
#include "app/platform/error.h"
#include "app/platform/reveal.h"
#include "app/reading/actions.h"
#include "app/reading/format.h"

#include <QCoreApplication>
#include <QPointer>

namespace zoradoza {

AppActions::AppActions(Options options, MonitorLoop &loop, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_loop(loop)
{
    // Zero stands for an id not given; the app's own id then goes to the kill list, the close and
    // the pause.
    if (m_options.ownPid == 0)
        m_options.ownPid = QCoreApplication::applicationPid();
}

// Without a question set, a close ends before anything is signalled or stopped. A question already
// open runs on its own copy, so replacing it here does not disturb it.
void AppActions::setConfirm(Confirm confirm)
{
    m_options.confirm = std::move(confirm);
}

QCoro::Task<> AppActions::close(Group group, bool force)
{
    co_await closeAsking(std::move(group), force, QString(), false);
}

// No value means actions are allowed; otherwise the text becomes the tail of a toast.
std::optional<QString> AppActions::actionsOff() const
{
    if (!m_options.replay)
        return std::nullopt;
    return tr("Replica di una macchina registrata: le sue app e i suoi file non sono su questo computer, quindi qui nulla "
              "si chiude, si ferma, si mostra o si elimina.");
}

QCoro::Task<> AppActions::closeAsking(Group group, bool force, QString confirmLabel, bool listed)
{
    if (const std::optional<QString> off = actionsOff()) {
        Q_EMIT toast(tr("Nessuna app chiusa: %1").arg(*off));
        co_return;
    }
    // Without an engine, a container's group falls through to the process path below.
    if (group.container && m_options.containers) {
        co_await closeContainer(std::move(group), force);
        co_return;
    }
    if (!m_loop.reading() || !m_options.confirm)
        co_return;
    // The pids signalled are those of the reading on which the user decided.
    const ReadingPtr decided = m_loop.reading();
    const qsizetype count = killList(group, decided->procs, m_options.ownPid).size();
    const QString name = displayName(group.name);
    const QString title = (force ? tr("Forzare la chiusura di %1?") : tr("Chiudere %1?")).arg(name);
    const QString text = tr("Verranno chiusi %n processi, compresi quelli avviati da questa app. Il lavoro non salvato "
                            "potrebbe andare perso.", nullptr, int(count));
    if (confirmLabel.isEmpty())
        confirmLabel = force ? tr("Forza chiusura") : tr("Chiudi");

    QPointer<AppActions> self(this);
    // Copied into the coroutine: the question may still be open when this object, and m_options
    // with it, is gone.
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
        // The figure is the group's memory from before the close, not a new measurement, hence
        // "circa".
        Q_EMIT toast(listed ? tr("Ho chiuso %1: circa %2 liberati.").arg(name, gb(group.mem))
                            : tr("%1 chiuso: circa %2 liberati").arg(name, gb(group.mem)));
        countWin();
    } else if (outcome.signalled.isEmpty()) {
        Q_EMIT toast(tr("%1 non chiuso: i suoi processi non sono più quelli elencati").arg(name));
    } else {
        // With 3 processes signalled and 2 skipped, this reports 2 and still counts a win; the
        // branch above, with none signalled, counts nothing.
        Q_EMIT toast(tr("%1 chiuso in parte: %n processi non erano più quelli elencati", nullptr,
                        int(outcome.skipped.size()))
                         .arg(name));
        countWin();
    }
    m_loop.refresh();
}

QCoro::Task<> AppActions::closeContainer(Group group, bool force)
{
    if (!m_options.confirm)
        co_return;
    const Container container = *group.container;
    const QString title = (force ? tr("Forzare la chiusura di %1?") : tr("Chiudere %1?")).arg(group.name);
    const QString text = tr("Il container %1 verrà fermato dal suo motore (%2). Il lavoro non salvato al suo interno "
                            "potrebbe andare perso.")
                             .arg(container.name, container.engine);
    const QString label = force ? tr("Forza chiusura") : tr("Chiudi");
    QPointer<AppActions> self(this);
    const auto confirm = m_options.confirm;
    // Shared ownership keeps the engine alive through the question and the call, even if this
    // object goes first.
    const std::shared_ptr<ContainerEngine> engine = m_options.containers;
    if (!co_await confirm(title, text, label) || !self)
        co_return;
    Q_EMIT toast(force ? tr("Forzo la chiusura di %1…").arg(group.name) : tr("Chiudo %1…").arg(group.name));
    // The failure is carried out of the handler so that one check of self covers both outcomes.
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
        // A failed stop or kill counts no win and asks for no refresh.
        co_return;
    }
    Q_EMIT toast(tr("%1 chiuso: circa %2 liberati").arg(group.name, gb(group.mem)));
    countWin();
    m_loop.refresh();
}

// togglePause does not await this, so the container comes by value and a failure is told by toast
// from here.
QCoro::Task<> AppActions::pauseContainer(Container container, bool pause)
{
    QPointer<AppActions> self(this);
    const std::shared_ptr<ContainerEngine> engine = m_options.containers;
    try {
        co_await engine->act(container, pause ? ContainerAction::pause : ContainerAction::unpause);
    } catch (const Error &error) {
        if (self)
            Q_EMIT self->toast(tr("Non è riuscito: %1").arg(error.message()));
    }
}

void AppActions::togglePause(const Group &group)
{
    if (!m_loop.reading())
        return;
    if (const std::optional<QString> off = actionsOff()) {
        Q_EMIT toast(tr("Nessuna app in pausa: %1").arg(*off));
        return;
    }
    // The direction comes from the remembered names, not from the processes' state: one call for a
    // name pauses, the next resumes.
    const bool pause = !m_paused.contains(group.name);
    // A container is paused by its engine, which knows all of its processes.
    if (group.container && m_options.containers)
        pauseContainer(*group.container, pause);
    else
        pauseGroup(group, m_loop.reading()->procs, pause, {.ownPid = m_options.ownPid});
    if (pause)
        m_paused.insert(group.name);
    else
        m_paused.remove(group.name);
    Q_EMIT changed();
    const QString name = displayName(group.name);
    Q_EMIT toast(pause ? tr("%1 in pausa: non usa la CPU finché non lo riprendi.").arg(name) : tr("%1 ripreso.").arg(name));
}

QCoro::Task<> AppActions::reveal(Group group)
{
    if (group.path.isEmpty() || group.container || actionsOff())
        co_return;
    QPointer<AppActions> self(this);
    // Qualified because the member of the same name hides the free function.
    const bool shown = co_await zoradoza::reveal(m_options.runner, group.path);
    if (self && !shown)
        Q_EMIT self->notShown(group.path);
}

// The finding is a reference, so it is read in full before the first wait; a read added after a
// co_await could find it gone.
QCoro::Task<> AppActions::remedy(const Finding &finding)
{
    if (finding.group) {
        co_await closeAsking(*finding.group, false, finding.action, false);
        co_return;
    }
    // Processes of several apps: the question names them, and the figure freed is theirs.
    Group group{.name = finding.target.isEmpty() ? finding.text : finding.target, .pids = finding.pids};
    if (m_loop.reading()) {
        // Two listed processes of 300 and 200 MB give 500 MB; a pid missing from the reading adds
        // nothing.
        for (const Proc &proc : m_loop.reading()->procs) {
            if (finding.pids.contains(proc.pid))
                group.mem += proc.mem;
        }
    }
    co_await closeAsking(std::move(group), false, finding.action, true);
}

void AppActions::countWin()
{
    // A failing store never affects the close that was counted.
    try {
        const std::shared_ptr<Preferences> prefs = m_options.preferences;
        const qint64 wins = prefs->value(QStringLiteral("wins")).toLongLong() + 1;
        prefs->setValue(QStringLiteral("wins"), wins);
        // Comes after setValue, so a store that throws announces no win.
        Q_EMIT won(wins);
    } catch (const std::exception &) {
    }
}

} // namespace zoradoza
