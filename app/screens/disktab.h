#pragma once

#include "app/history/foldermonitor.h"
#include "app/platform/folders.h"
#include "app/reading/reading.h"
#include "app/screens/tabbody.h"
#include "app/screens/sysdatasection.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zoradoza {

class Card;
class CavrillonCard;
class FolderSizes;
class MonitorLoop;
class UsageBar;

// What the tab works with. `openPath` and `chooseFolder` default to the platform's own (see
// desktopfolders.h) when left empty; `folderAdded` stores the chosen folder under "watched" and
// starts a measuring run (the folder sizes do both); `folderRemoved` takes a folder the user
// added out of "watched" and out of the list.
struct DiskTabOptions
{
    Platform platform = Platform::Linux;
    Runner runner;
    // The user's places and the system's; `shown` is filled with the folders the tab lists.
    SystemPlaces places;
    PathOpener openPath;
    FolderChooser chooseFolder;
    std::function<void(const QString &path)> folderAdded;
    std::function<void(const QString &path)> folderRemoved;
    // Why the system data's actions may not run here (a replayed machine); none: they may.
    std::optional<QString> actionsOff{};
};

// The body of "Disco": disk usage, the watched folders, the monitor section "COSA CRESCE DI PIÙ",
// the system data section and the Cavrillon card. Created when the tab is selected and dropped
// when another is, so its system data section measures afresh each time; it is refreshed in
// place from the loop's disk figures and the folder sizes.
class DiskTab final : public TabBody
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiskTab)

public:
    explicit DiskTab(DiskTabOptions options, QWidget *parent = nullptr);
    // The tab of the home screen, which shows the disk figures of `loop` and the folders of
    // `folders`, with their history.
    DiskTab(DiskTabOptions options, const MonitorLoop &loop, const FolderSizes &folders, QWidget *parent);

    // Shows what `loop` and `folders` hold now; a tab made without them shows only what
    // `display` is given.
    void sync() override;
    void display(const Stats &stats, const QList<Folder> &folders, const History &history);

    // The folder chooser, then `folderAdded` with the chosen path; nothing when cancelled.
    QCoro::Task<> addFolder();

    QLabel *diskLine() const { return m_diskLine; }
    UsageBar *usageBar() const { return m_bar; }
    QStringList folderNames() const;
    QStringList folderSizes() const;
    QList<QToolButton *> openButtons() const { return m_openButtons; }
    // The button of each row that takes a folder the user added out of the list; null for the
    // known folders.
    QList<QToolButton *> removeButtons() const { return m_removeButtons; }
    QLabel *forecast() const { return m_forecast; }
    // The growth rows: name and rate labels, fastest first.
    QList<std::pair<QLabel *, QLabel *>> growthRows() const { return m_growthRows; }
    QLabel *hint() const { return m_hint; }
    // Says why the folder list is empty; hidden while it has rows.
    QLabel *noFolders() const { return m_noFolders; }
    QPushButton *addButton() const { return m_add; }
    SystemDataSection *systemData() const { return m_systemData; }
    CavrillonCard *card() const { return m_card; }

Q_SIGNALS:
    // The card's button: open this web page.
    void openRequested(const QString &url);

private:
    void showFolders(const QList<Folder> &folders);
    void showMonitor(const Stats &stats, const QList<Folder> &folders, const History &history);

    DiskTabOptions m_options;
    const MonitorLoop *m_loop = nullptr;
    const FolderSizes *m_folderSizes = nullptr;
    QLabel *m_diskLine;
    UsageBar *m_bar;
    QWidget *m_folderRows;
    QList<Folder> m_shownFolders;
    QList<QLabel *> m_names;
    QList<QLabel *> m_sizes;
    QList<QToolButton *> m_openButtons;
    QList<QToolButton *> m_removeButtons;
    QLabel *m_noFolders;
    QLabel *m_forecast;
    QWidget *m_growth;
    QList<std::pair<QLabel *, QLabel *>> m_growthRows;
    QList<FolderGrowth> m_shownGrowth;
    QLabel *m_hint;
    QPushButton *m_add;
    SystemDataSection *m_systemData;
    CavrillonCard *m_card;
};

} // namespace zoradoza
