#pragma once

#include "app/sysdata/sysdata.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zoradoza {

// What the section works with; tests point the runner and the places at temporary roots.
struct SystemDataOptions
{
    Platform platform = Platform::Linux;
    Runner runner;
    SystemPlaces places;
    // Why a snapshot may not be deleted here (a replayed machine); none: it may.
    std::optional<QString> actionsOff{};
};

// "Dati di sistema" in the "Disco" tab: the four categories with their sizes and, on macOS, the
// local snapshots with a delete button each. Created each time the tab is shown: it measures and
// lists afresh, and drops every late result once it is gone.
class SystemDataSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemDataSection)

public:
    explicit SystemDataSection(SystemDataOptions options, QWidget *parent = nullptr);

    const QList<SysCategory> &categories() const { return m_categories; }
    const std::optional<QList<LocalSnapshot>> &snapshots() const { return m_snaps; }
    // The size text of each category row, in order.
    QStringList sizeTexts() const;
    // The snapshot part: its status line ("leggo…", "Nessuno snapshot locale.", or empty), the
    // rows' labels and their "Elimina" buttons (null where macOS manages the snapshot). No
    // snapshot part on a platform without local snapshots.
    bool showsSnapshots() const { return m_snapStatus != nullptr; }
    QString snapshotStatus() const;
    QStringList snapshotLabels() const;
    QList<QPushButton *> deleteButtons() const { return m_deleteButtons; }

    // Asks, deletes `snapshot` and reads the list again.
    QCoro::Task<> deleteAsked(LocalSnapshot snapshot);

private:
    QCoro::Task<> measure(qsizetype index);
    QCoro::Task<> loadSnaps();
    void showCategory(qsizetype index);
    void showSnaps();
    // One snapshot's row: its label and its "Elimina" (null where macOS manages the snapshot,
    // and says so).
    struct SnapshotRow
    {
        QWidget *row;
        QLabel *label;
        QPushButton *remove;
    };
    SnapshotRow snapshotRow(const LocalSnapshot &snapshot);

    SystemDataOptions m_options;
    QList<SysCategory> m_categories;
    std::optional<QList<LocalSnapshot>> m_snaps;
    QList<QLabel *> m_sizes;
    QLabel *m_snapStatus = nullptr;
    QWidget *m_snapRows = nullptr;
    // The snapshots the rows show, and per row its widget, label and button (null where macOS
    // manages the snapshot).
    QList<LocalSnapshot> m_shownSnaps;
    QList<QWidget *> m_rows;
    QList<QLabel *> m_snapLabels;
    QList<QPushButton *> m_deleteButtons;
};

} // namespace zoradoza
