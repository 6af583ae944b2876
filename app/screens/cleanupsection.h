#pragma once

#include "app/cleanup/setup.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace zoradoza {

// The body of the "Pulizia" tab: "Cosa posso cancellare?" answered with the candidates of a scan,
// their real sizes and risks; the user ticks some, confirms, and they go to the Trash (or to
// their tools' delete commands); then it scans again. It scans as soon as it is created and
// keeps its state while hidden; results that arrive after it is gone are dropped. A click
// anywhere on a row ticks it, as a click on its box does. While it scans again it keeps the
// height of the list it had, so a page scrolled down to the list stays where it was.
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
    // The bar holding the clean button, the last part of the section. The home screen moves it
    // under its scrolling page, where it stays in sight however long the list is.
    QWidget *cleanBar() const { return m_bar; }

    // Reads the catalog and scans again; the action of "Rianalizza".
    QCoro::Task<> rescan();
    // Asks for confirmation, cleans the ticked candidates, reports and scans again.
    QCoro::Task<> confirmAndClean();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Names the parts the tests and assistive technology find, and words the lines.
    void nameParts();
    // The spinner line shown while a scan measures.
    void buildScanning();
    // The bar with the clean button, parted from the list by a hair line.
    void buildBar();
    // The column: the title with the total and "Rianalizza", the lines, the list, the note on
    // real sizes and the bar.
    void buildColumn();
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
    QWidget *m_bar;
    QPushButton *m_clean;
};

} // namespace zoradoza
