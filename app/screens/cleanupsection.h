#pragma once

#include "app/cleanup/clean.h"
#include "app/cleanup/scan.h"
#include "app/platform/places.h"
#include "app/platform/runner.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace zoradoza {

// What the "Pulizia" tab works on.
struct CleanupSetup
{
    cleanup::CleanInput clean; // the user's places, how to read them again, and the runner
    // Reads the catalog and scans with it, away from the interface thread. Throws Error.
    std::function<QCoro::Task<cleanup::ScanResult>()> scan;
    // Shows one item selected in the file manager.
    std::function<void(const QString &path)> reveal;
    // Why cleaning is switched off, shown to the user; none: the ticked items can be cleaned.
    std::optional<QString> cleaningOff;
    // Told the paths of the candidates a cleaning took away, so that the folders measured
    // elsewhere that hold them are measured again.
    std::function<void(const QStringList &paths)> cleaned;
};

// The setup for the user's `places`: the platform's packaged catalog, or the one in
// `catalogFile`.
CleanupSetup userCleanupSetup(const Places &places, PlacesReader reread, Runner runner, const QString &catalogFile = {});

// The body of the "Pulizia" tab: "Cosa posso cancellare?" answered with the candidates of a scan,
// their real sizes and risks; the user ticks some, confirms, and they go to the Trash (or to
// their tools' delete commands); then it scans again. It scans as soon as it is created and
// keeps its state while hidden; results that arrive after it is gone are dropped.
class CleanupSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CleanupSection)

public:
    CleanupSection(CleanupSetup setup, QWidget *parent);

    // The last scan's candidates, largest first; none while a scan runs.
    const std::optional<QList<cleanup::Candidate>> &candidates() const { return m_candidates; }
    // The ticked candidates, in the order they were ticked.
    QList<cleanup::Candidate> selected() const;
    bool busy() const { return m_busy; }

    // Reads the catalog and scans again; the action of "Rianalizza".
    QCoro::Task<> rescan();
    // Asks for confirmation, cleans the ticked candidates, reports and scans again.
    QCoro::Task<> confirmAndClean();

private:
    void showCandidates();
    void updateControls();
    QWidget *makeRow(qsizetype index);
    void setTicked(qsizetype index, bool ticked);

    CleanupSetup m_setup;
    std::optional<QList<cleanup::Candidate>> m_candidates;
    std::optional<QString> m_error;
    QStringList m_notes;
    qsizetype m_kinds = 0; // how many kinds of data the last scan looked for
    QList<qsizetype> m_selected; // indices into m_candidates, in ticking order
    bool m_busy = false;
    // How many of the chosen candidates the running cleaning has done, written by its worker.
    std::shared_ptr<std::atomic<int>> m_done = std::make_shared<std::atomic<int>>(0);
    int m_cleaning = 0; // how many it cleans

    QLabel *m_total;
    QToolButton *m_refresh;
    QLabel *m_errorLine;
    QLabel *m_notesLine;
    QLabel *m_offLine;
    QTimer *m_progress;
    QWidget *m_scanning;
    QLabel *m_empty;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    QPushButton *m_clean;
};

} // namespace zoradoza
