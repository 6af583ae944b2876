/*
 * Drives the disk tab, its system-data section and the promotion card as real Qt widgets, with
 * temporary folders for a home and shell scripts standing in for du and tmutil. Figures come in
 * through display() or through the home screen's monitor, while the section starts the tools
 * itself through the Runner it was given, so tests read labels, buttons and the recorded tool
 * calls to see what happened. Tool answers arrive through the event loop, so most results are
 * awaited with waitUntil before they are checked. Where timing matters, a script polls for a
 * marker file and the test creates that file to let the answer through. A script can be replaced
 * in the middle of a test, and then the first reading has to be complete, or it could run either
 * version.
 */
#include "app/screens/cavrilloncard.h"
#include "app/screens/dialogs.h"
#include "app/screens/disktab.h"
#include "app/screens/elements.h"
#include "app/screens/homescreen.h"
#include "app/screens/tabs.h"
#include "app/screens/usagebar.h"
#include "tests/screens/canned.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"
#include "tests/support/units.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace zoradoza {

namespace {

using test::openDialog;
using test::RecordingOpener;

using test::GiB;
using test::ToolRoot;
using test::waitUntil;

using test::day;
// The same path installs the substitute and looks up its recorded calls, so both uses have to go
// through this one constant.
const QString du = QStringLiteral("/usr/bin/du");
const QString tmutil = QStringLiteral("/usr/bin/tmutil");

// The match is on a label's whole text, not a part of it. findChildren descends through all levels
// and also returns hidden labels, so a hit proves that the label exists, not that it can be seen.
bool showsText(const QWidget *widget, const QString &text)
{
    const QList<QLabel *> labels = widget->findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(), [&text](const QLabel *label) { return label->text() == text; });
}

// Reads the colour from the palette's WindowText role, so it tells what the palette holds and not
// what was painted.
QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// A temporary HOME with a few folders, substitute du and tmutil, and the tab over them.
struct DiskFixture
{
    // Members are destroyed in reverse order, so home and tools outlive window, and window deletes
    // the tab it owns. The folder and the scripts are therefore still there while the tab is being
    // torn down.
    QTemporaryDir home;
    ToolRoot tools;
    QWidget window;
    QStringList opened;
    bool opens = true; // what the file manager answers
    QStringList added;
    QStringList removed;
    // nullopt stands for a chooser closed without a choice.
    std::optional<QString> chooserAnswer;
    QPointer<DiskTab> tab;

    explicit DiskFixture(Platform platform)
    {
        // Folders of both platforms are made whichever one is asked for. Downloads is left out, so
        // tests that list it work with a path that does not exist on disk.
        for (const QString &dir : {QStringLiteral("/Library/Caches"), QStringLiteral("/Library/Logs"), QStringLiteral("/.cache"),
                                   QStringLiteral("/var/log/journal"), QStringLiteral("/var/cache/apt/archives")})
            QDir().mkpath(home.path() + dir);
        // Sizes by path; a logs folder is only partly readable, so du exits with 1.
        tools.addScript(du, QStringLiteral(
            "shift; status=0; for p in \"$@\"; do case \"$p\" in\n"
            "  *Logs|*/var/log) echo \"3355443\t$p\"; echo \"du: $p/private: Permission denied\" >&2; status=1;;\n"
            "  *Caches|*/.cache) echo \"1048576\t$p\";;\n"
            "  *) echo \"0\t$p\";;\n"
            "esac; done; exit $status\n"));
        // One snapshot of each kind: a Time Machine one, which gets a delete button, and one left
        // by a macOS update, which does not. The header line must not turn into a row.
        tools.add(tmutil, QStringLiteral("Snapshots for disk /:\ncom.apple.TimeMachine.2025-03-14-030405.local\n"
                                         "com.apple.os.update-8F2A61C0E4B6D2A9F7C3E1B5D9A7C3E1F5B9D7A3C1E5F9B7D3A1C5E9F7B3D1A5\n"));
        // root is the temporary home too, so a system place such as /var/log is looked up below it
        // and the machine's own folders stay out of the results. The lambdas hold this, so the
        // fixture has to stay where it was built.
        DiskTabOptions options{
            .platform = platform,
            .runner = Runner(tools.path()),
            .places = {.user = Places::under(home.path(), platform), .root = home.path(), .applications = home.path() + QStringLiteral("/Applications"),
                       .swaps = home.path() + QStringLiteral("/swaps")},
            .openPath = [this](const QString &path) -> QCoro::Task<bool> {
                // The path is recorded even when the answer is going to be false. opens is read at
                // the time of the call, so a test can change it after the tab exists.
                opened.append(path);
                co_return opens;
            },
            .chooseFolder = [this]() -> QCoro::Task<std::optional<QString>> { co_return chooserAnswer; },
            .folderAdded = [this](const QString &path) { added.append(path); },
            .folderRemoved = [this](const QString &path) { removed.append(path); },
        };
        window.resize(560, 400);
        tab = new DiskTab(std::move(options), &window);
    }

    // True once no category still says "misuro…" and, where the platform has snapshots, their list
    // has been read. The second half matters because the sizes and the list come from separate
    // tools, and either may finish last.
    bool settled() const
    {
        return !tab->systemData()->sizeTexts().contains(QStringLiteral("misuro…"))
            && (!tab->systemData()->showsSnapshots() || tab->systemData()->snapshots().has_value());
    }

    // The tab alone at the window's width, as tall as it wants to be.
    void save(const QString &name)
    {
        // Detached so that the window's 400 pixels do not limit the height. Changing the parent
        // hides a widget, so after save() the tab is hidden until it is shown again; click() still
        // works on its buttons, but mouse events sent through the window would not.
        tab->setParent(nullptr);
        tab->setFixedWidth(560);
        tab->setContentsMargins(20, 20, 20, 20);
        // The height is asked for after the width and margins are set, since both change what the
        // size hint returns.
        tab->resize(560, tab->sizeHint().height());
        tab->setAutoFillBackground(true);
        QPalette palette = tab->palette();
        palette.setColor(QPalette::Window, color::white);
        tab->setPalette(palette);
        test::savePng(tab, name);
        // Gives the tab back to the window, which owns it and deletes it. Without this it would be
        // left without a parent and leak.
        tab->setParent(&window);
    }
};

History growingHistory(const QList<Folder> &folders, const QList<qint64> &perDay, qint64 diskPerDay)
{
    History history;
    addSample(history, QStringLiteral("__disk_used__"), 0, 100 * GiB);
    addSample(history, QStringLiteral("__disk_used__"), day, 100 * GiB + diskPerDay);
    for (qsizetype i = 0; i < perDay.size(); ++i) {
        addSample(history, folders[i].path, 0, 10 * GiB);
        addSample(history, folders[i].path, day, 10 * GiB + perDay[i]);
    }
    return history;
}

// A home where no watched folder exists yet: the list says why it is empty, until a folder comes.
TEST(DiskTab, AnEmptyFolderListSaysWhy)
{
    DiskFixture f(Platform::Linux);
    const Stats stats{.diskFree = 150 * GiB, .diskTotal = 500 * GiB};
    f.tab->display(stats, {}, History{});
    EXPECT_TRUE(f.tab->folderNames().isEmpty());
    // isVisibleTo asks whether the label would show if the tab did, so it works here, before the
    // window has been shown.
    EXPECT_TRUE(f.tab->noFolders()->isVisibleTo(f.tab.data()));
    EXPECT_EQ(f.tab->noFolders()->text(),
              QStringLiteral("Nessuna delle cartelle che tengo d'occhio esiste ancora: aggiungine una qui sotto."));
    // Laid out as in the window, for the picture.
    f.window.resize(560, 400);
    f.window.show();
    // Lets the pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    test::savePng(&f.window, QStringLiteral("disk-no-folders"));

    // One row is enough to take the message away. The folder is not on disk: the tab goes by the
    // list it is handed.
    f.tab->display(stats, {{QStringLiteral("Download"), f.home.path() + QStringLiteral("/Downloads"), GiB}}, History{});
    EXPECT_FALSE(f.tab->noFolders()->isVisibleTo(f.tab.data()));
}

TEST(DiskTab, MacShowsMeasuringThenTheSizesAndSnapshots)
{
    DiskFixture f(Platform::Mac);
    const QString h = f.home.path();
    // The three sizes cover three cases: a measured folder, -1 for one not measured yet, and 0 for
    // one measured and found empty. The last two must read differently, "misuro…" and "0 MB".
    const QList<Folder> folders{{QStringLiteral("Cache delle app"), h + QStringLiteral("/Library/Caches"), 5 * GiB / 2},
                                {QStringLiteral("Download"), h + QStringLiteral("/Downloads"), -1},
                                {QStringLiteral("Cestino"), h + QStringLiteral("/.Trash"), 0}};
    const Stats stats{.diskFree = 150 * GiB, .diskTotal = 500 * GiB};
    // History holds an earlier size of Download: the row still says it is measuring.
    History history = growingHistory(folders, {GiB / 10, -GiB / 5, 0}, 5 * GiB / 2);
    f.tab->display(stats, folders, history);

    EXPECT_EQ(f.tab->diskLine()->text(), QStringLiteral("150,0 GB liberi su 500,0 GB"));
    EXPECT_EQ(f.tab->folderNames(), (QStringList{QStringLiteral("Cache delle app"), QStringLiteral("Download"), QStringLiteral("Cestino")}));
    EXPECT_EQ(f.tab->folderSizes(), (QStringList{QStringLiteral("2,5 GB"), QStringLiteral("misuro…"), QStringLiteral("0 MB")}));
    ASSERT_EQ(f.tab->openButtons().size(), 3);
    EXPECT_EQ(f.tab->openButtons()[1]->toolTip(), QStringLiteral("Apri nel Finder"));
    // Before any du has answered; the categories with no path here have nothing to measure.
    EXPECT_EQ(f.tab->systemData()->sizeTexts(),
              (QStringList{QStringLiteral("misuro…"), QStringLiteral("misuro…"), QStringLiteral("—"), QStringLiteral("—")}));
    // The list has its own waiting text, apart from the "misuro…" of the sizes. Both are checked
    // before the event loop gets a chance to deliver any tool's answer.
    EXPECT_EQ(f.tab->systemData()->snapshotStatus(), QStringLiteral("leggo…"));

    // 150 GiB free at 2.5 GiB a day last 60 days, far enough off for the ordinary text colour.
    EXPECT_EQ(f.tab->forecast()->text(), QStringLiteral("Al ritmo attuale (+2,5 GB al giorno) il disco sarà pieno tra 60 giorni."));
    EXPECT_EQ(textColour(f.tab->forecast()), color::text);
    // Rows come sorted by growth, fastest first, and not in the order of the folder list: Download
    // is second there and last here because it shrinks.
    const auto rows = f.tab->growthRows();
    ASSERT_EQ(rows.size(), 3);
    // A tenth of a GiB is 102.4 MB and a fifth is 204.8 MB; the texts expect 102 and 204, so the
    // fraction is dropped and not rounded. Negative rates use the typographic minus U+2212, not a
    // hyphen. Of the three rows, only the growing one is accented.
    const struct
    {
        QString name;
        QString rate;
        QColor colour;
    } expected[] = {
        {QStringLiteral("Cache delle app"), QStringLiteral("+102 MB al giorno"), color::accentText},
        {QStringLiteral("Cestino"), QStringLiteral("+0 MB al giorno"), color::secondary},
        {QStringLiteral("Download"), QStringLiteral("\u2212204 MB al giorno"), color::secondary},
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Compares the full name, because an elided label may draw a shortened one when the row is
        // narrow.
        EXPECT_EQ(static_cast<ElidedLabel *>(rows[i].first)->fullText(), expected[i].name);
        EXPECT_EQ(rows[i].second->text(), expected[i].rate);
        EXPECT_EQ(textColour(rows[i].second), expected[i].colour) << expected[i].name.toStdString();
    }
    // isHidden reports the label's own state, so it can be asked while the window is not shown.
    // The hint is hidden here, where there are growth rows; BarAndForecastColours expects it when
    // the history has no folder samples.
    EXPECT_TRUE(f.tab->hint()->isHidden());

    f.tab->openButtons()[1]->click();
    // Needs no wait: the substitute records the path before it suspends, so the click has already
    // filled the list when it returns.
    EXPECT_EQ(f.opened, QStringList{h + QStringLiteral("/Downloads")});

    ASSERT_TRUE(waitUntil([&] { return f.settled(); }));
    // The script answers in KiB: 1048576 is exactly 1 GiB, and 3355443 / 1048576 is 3.2. The logs
    // get "almeno" because du could not read everything and exited with 1, which makes the figure
    // a lower bound.
    EXPECT_EQ(f.tab->systemData()->sizeTexts(),
              (QStringList{QStringLiteral("1,0 GB"), QStringLiteral("almeno 3,2 GB"), QStringLiteral("—"), QStringLiteral("—")}));
    // The time comes out of the snapshot's name: 2025-03-14-030405 is shown as 14/03/2025 03:04,
    // with the seconds dropped.
    EXPECT_EQ(f.tab->systemData()->snapshotLabels(),
              (QStringList{QStringLiteral("Time Machine, 14/03/2025 03:04"), QStringLiteral("Snapshot di un aggiornamento di macOS")}));
    // The list runs parallel to the snapshots and holds nullptr for a row that cannot be deleted,
    // so index 1 has to be tested for null before any use.
    const QList<QPushButton *> buttons = f.tab->systemData()->deleteButtons();
    ASSERT_EQ(buttons.size(), 2);
    ASSERT_NE(buttons[0], nullptr);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Elimina"));
    EXPECT_EQ(buttons[1], nullptr);
    const QList<QLabel *> labels = f.tab->systemData()->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel *l) { return l->text() == u"gestito da macOS"; }));
    // Every category ran one du over the paths that exist here, all started at once, so they
    // may be recorded in either order.
    QList<QStringList> duCalls = f.tools.calls(du);
    // Sorted so that the order in which the processes happened to start does not matter; "Caches"
    // then comes before "Logs".
    std::sort(duCalls.begin(), duCalls.end());
    EXPECT_EQ(duCalls, (QList<QStringList>{{QStringLiteral("-skx"), h + QStringLiteral("/Library/Caches")},
                                           {QStringLiteral("-skx"), h + QStringLiteral("/Library/Logs")}}));
    EXPECT_EQ(f.tools.calls(tmutil), (QList<QStringList>{{QStringLiteral("listlocalsnapshots"), QStringLiteral("/")}}));

    // The rows update in place as the run goes on.
    QList<Folder> later = folders;
    later[1].bytes = 12 * GiB;
    // Kept to compare the pointer after the next display(). An equal pointer shows that the row
    // was updated and not rebuilt, so a press or focus on it would survive.
    QToolButton *button = f.tab->openButtons()[1];
    f.tab->display(stats, later, history);
    EXPECT_EQ(f.tab->folderSizes()[1], QStringLiteral("12,0 GB"));
    EXPECT_EQ(f.tab->openButtons()[1], button);
    EXPECT_TRUE(showsText(f.tab, QStringLiteral("Cosa c'è dentro la voce più misteriosa di Impostazioni › Spazio.")));
    f.save(QStringLiteral("disk-mac"));
}

TEST(DiskTab, BarAndForecastColours)
{
    // The values sit around the limits: 0.85 is still accent, 0.90 and 0.95 are warn, and 0.96 is
    // bad. 1.2 checks that an overfull reading is passed on without being cut to 1; its free space
    // is (1 - 1.2) * 1000 GiB, which is -200 GiB.
    const struct
    {
        double fraction;
        QColor colour;
    } bars[] = {{0.0, color::accent}, {0.85, color::accent}, {0.90, color::warn}, {0.95, color::warn}, {0.96, color::bad}, {1.2, color::bad}};
    DiskFixture f(Platform::Linux);
    for (const auto &bar : bars) {
        const Stats stats{.diskFree = qint64((1.0 - bar.fraction) * 1000 * GiB), .diskTotal = 1000 * GiB};
        f.tab->display(stats, {}, {});
        // The cast to qint64 drops less than one byte out of 1000 GiB, an error near 1e-12, so the
        // tolerance of 1e-9 absorbs it.
        EXPECT_NEAR(f.tab->usageBar()->fraction(), bar.fraction, 1e-9);
        EXPECT_EQ(f.tab->usageBar()->fillColor(), bar.colour) << bar.fraction;
        EXPECT_EQ(usageColor(bar.fraction), bar.colour) << bar.fraction;
    }

    // Only the disk has samples here: 100 GiB and, a day later, 101 GiB. At 1 GiB a day the days
    // left equal the GiB free, so 13 and 14 fall on either side of the limit where the forecast
    // changes colour.
    const History history = growingHistory({}, {}, GiB);
    f.tab->display({.diskFree = 13 * GiB, .diskTotal = 100 * GiB}, {}, history);
    EXPECT_EQ(f.tab->forecast()->text(), QStringLiteral("Al ritmo attuale (+1,0 GB al giorno) il disco sarà pieno tra 13 giorni."));
    EXPECT_EQ(textColour(f.tab->forecast()), color::badText);
    f.tab->display({.diskFree = 14 * GiB, .diskTotal = 100 * GiB}, {}, history);
    EXPECT_EQ(textColour(f.tab->forecast()), color::text);
    EXPECT_FALSE(f.tab->hint()->isHidden());
    // The same disk figures without any history: a rate needs earlier samples, so the tab explains
    // the wait and gives no forecast.
    f.tab->display({.diskFree = 14 * GiB, .diskTotal = 100 * GiB}, {}, {});
    EXPECT_EQ(f.tab->forecast()->text(),
              QStringLiteral("Sto raccogliendo i dati: la previsione arriva dopo qualche ora di utilizzo."));
    // A disk reading of nothing draws an empty bar.
    f.tab->display({}, {}, {});
    EXPECT_EQ(f.tab->usageBar()->fraction(), 0);
}

TEST(DiskTab, LinuxHasNoSnapshotPart)
{
    DiskFixture f(Platform::Linux);
    const QString h = f.home.path();
    const QList<Folder> folders{{QStringLiteral("Cache delle app"), h + QStringLiteral("/.cache"), -1},
                                {QStringLiteral("Download"), h + QStringLiteral("/Scaricati"), 3 * GiB / 10}};
    f.tab->display({.diskFree = 40 * GiB, .diskTotal = 400 * GiB}, folders, {});
    EXPECT_EQ(f.tab->openButtons()[0]->toolTip(), QStringLiteral("Apri nella cartella"));
    // The condition on snapshots is met at once on this platform, so this waits for the sizes
    // alone.
    ASSERT_TRUE(waitUntil([&] { return f.settled(); }));
    EXPECT_FALSE(f.tab->systemData()->showsSnapshots());
    QStringList titles;
    for (const SysCategory &category : f.tab->systemData()->categories())
        titles.append(category.title);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Cache"), QStringLiteral("Log e diagnostica"), QStringLiteral("Memoria virtuale"),
                                   QStringLiteral("Pacchetti scaricati")}));
    // The home's ~/.cache is listed as the folder "Cache delle app": the system's caches, of which
    // this root has none, do not count it a second time. Nor has it a swap file to measure.
    EXPECT_EQ(f.tab->systemData()->sizeTexts(),
              (QStringList{QStringLiteral("—"), QStringLiteral("almeno 3,2 GB"), QStringLiteral("—"), QStringLiteral("0 MB")}));
    // Checks the path list itself as well, since a dash alone could also mean that the folder was
    // listed but never measured.
    EXPECT_FALSE(f.tab->systemData()->categories()[0].paths.contains(h + QStringLiteral("/.cache")));
    const QList<QLabel *> labels = f.tab->findChildren<QLabel *>();
    EXPECT_FALSE(std::any_of(labels.begin(), labels.end(), [](const QLabel *l) { return l->text().contains(u"SNAPSHOT"); }));
    // The fixture installs the tmutil substitute on Linux too, so an empty record shows that it
    // was not run, not that it was missing.
    EXPECT_TRUE(f.tools.calls(tmutil).isEmpty());
    EXPECT_TRUE(showsText(f.tab, QStringLiteral("Lo spazio che il sistema occupa fuori dalle tue cartelle.")));
    f.save(QStringLiteral("disk-linux"));
}

TEST(DiskTab, AddsTheChosenFolderOnly)
{
    DiskFixture f(Platform::Linux);
    // A cancelled choice leaves nothing to wait for, so the coroutine is awaited directly; after a
    // click the test could not tell "nothing added" from "not finished yet".
    f.chooserAnswer = std::nullopt;
    test::await(f.tab->addFolder());
    EXPECT_TRUE(f.added.isEmpty());
    f.chooserAnswer = QStringLiteral("/home/anna/Progetti");
    f.tab->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !f.added.isEmpty(); }));
    EXPECT_EQ(f.added, QStringList{QStringLiteral("/home/anna/Progetti")});
    EXPECT_EQ(f.tab->addButton()->text(), QStringLiteral("Tieni d'occhio un'altra cartella"));
}

// A folder the user added can be taken out of the list; the known ones cannot.
TEST(DiskTab, AWatchedFolderCanBeRemoved)
{
    DiskFixture f(Platform::Linux);
    const QString h = f.home.path();
    // watched is what tells the two rows apart: it is set on the folder the user added and left at
    // its default on the known one.
    const QList<Folder> folders{{.name = QStringLiteral("Cache delle app"), .path = h + QStringLiteral("/.cache"), .bytes = GiB},
                                {.name = QStringLiteral("Progetti"), .path = h + QStringLiteral("/Progetti"), .bytes = 2 * GiB,
                                 .watched = true}};
    f.tab->display({.diskFree = 40 * GiB, .diskTotal = 400 * GiB}, folders, {});
    f.window.show();
    // Parallel to the folder list, with nullptr where a folder cannot be removed.
    const QList<QToolButton *> remove = f.tab->removeButtons();
    ASSERT_EQ(remove.size(), 2);
    EXPECT_EQ(remove[0], nullptr);
    ASSERT_NE(remove[1], nullptr);
    EXPECT_EQ(remove[1]->toolTip(), QStringLiteral("Non tenerla più d'occhio"));
    // The tooltip does not name the folder, so the accessible description has to carry the name.
    EXPECT_EQ(remove[1]->accessibleDescription(), QStringLiteral("Progetti"));
    f.save(QStringLiteral("disk-watched-folder"));
    remove[1]->click();
    ASSERT_TRUE(waitUntil([&] { return !f.removed.isEmpty(); }));
    // The tab reports the path through the callback. The fixture merely notes it, so the folder
    // list given to display() is unchanged.
    EXPECT_EQ(f.removed, QStringList{h + QStringLiteral("/Progetti")});
}

// An open-folder button whose file manager does not answer says so, with the folder's path.
TEST(DiskTab, AFolderNoFileManagerOpenedIsSaidOnScreen)
{
    DiskFixture f(Platform::Linux);
    const QString h = f.home.path();
    f.tab->display({.diskFree = 40 * GiB, .diskTotal = 400 * GiB},
                   {{.name = QStringLiteral("Download"), .path = h + QStringLiteral("/Scaricati"), .bytes = GiB}}, {});
    f.window.show();
    // Set after construction, which works because openPath reads the flag when it is called.
    f.opens = false;
    f.tab->openButtons()[0]->click();
    // Looked up again on each poll, because the toast does not exist until the failed answer has
    // come back.
    const Toast *toast = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        toast = f.window.findChild<Toast *>();
        return toast && toast->isVisible();
    }));
    EXPECT_TRUE(toast->text().contains(h + QStringLiteral("/Scaricati"))) << toast->text().toStdString();
    EXPECT_TRUE(toast->actionButton()->isVisibleTo(toast));
}

TEST(SystemData, DeletesASnapshotOnlyAfterConfirmation)
{
    DiskFixture f(Platform::Mac);
    f.window.show();
    // The first list has to be in before the script is replaced: it supplies the row to press, and
    // a reading still under way would upset the count taken below.
    ASSERT_TRUE(waitUntil([&] { return f.settled(); }));
    // A marker file the script creates when it is asked to delete. Its presence makes later
    // listings leave the snapshot out, so the substitute keeps state between runs.
    const QString deleted = f.tools.path() + QStringLiteral("/deleted");
    // After a deletion the list no longer holds the Time Machine snapshot.
    f.tools.addScript(tmutil, QStringLiteral(
        "if [ \"$1\" = deletelocalsnapshots ]; then : > '%1'; exit 0; fi\n"
        "echo 'Snapshots for disk /:'\n"
        "[ -e '%1' ] || echo com.apple.TimeMachine.2025-03-14-030405.local\n"
        "echo com.apple.os.update-AB\n").arg(deleted));
    // Later checks count from this baseline, so the calls made while the tab settled do not
    // matter.
    const qsizetype listed = f.tools.calls(tmutil).size();

    f.tab->systemData()->deleteButtons()[0]->click();
    ConfirmDialog *dialog = openDialog(&f.window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleText()->text(), QStringLiteral("Eliminare lo snapshot?"));
    EXPECT_EQ(dialog->bodyText()->text(),
              QStringLiteral("Time Machine, 14/03/2025 03:04. Perderai la possibilità di ripristinare i file a quel momento da "
                             "questo Mac. I backup sul disco di Time Machine restano. Non si può annullare."));
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Elimina"));
    dialog->cancelButton()->click();
    // findChild also finds hidden dialogs, so this waits until the dialog is destroyed, not just
    // closed. Otherwise the next openDialog could pick up the old one.
    ASSERT_TRUE(waitUntil([&] { return !f.window.findChild<ConfirmDialog *>(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.tools.calls(tmutil).size(), listed); // nothing deleted, nothing re-read

    f.tab->systemData()->deleteButtons()[0]->click();
    dialog = openDialog(&f.window);
    ASSERT_NE(dialog, nullptr);
    dialog->confirmButton()->click();
    // One confirmed deletion makes two calls: the deletion and the reading of the list after it.
    ASSERT_TRUE(waitUntil([&] { return f.tools.calls(tmutil).size() == listed + 2; }));
    ASSERT_TRUE(waitUntil([&] { return f.tab->systemData()->snapshotLabels().size() == 1; }));
    const QList<QStringList> calls = f.tools.calls(tmutil);
    ASSERT_EQ(calls.size(), listed + 2);
    // tmutil is given the bare date, without the "com.apple.TimeMachine." before it and the
    // ".local" after it.
    EXPECT_EQ(calls[listed], (QStringList{QStringLiteral("deletelocalsnapshots"), QStringLiteral("2025-03-14-030405")}));
    EXPECT_EQ(calls[listed + 1], (QStringList{QStringLiteral("listlocalsnapshots"), QStringLiteral("/")}));
    const Toast *toast = f.window.findChild<Toast *>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), QStringLiteral("Snapshot eliminato."));
}

TEST(SystemData, TheListReadAfterADeletionKeepsTheRowsUnderThePress)
{
    const QString first = QStringLiteral("Time Machine, 14/03/2025 03:04");
    const QString second = QStringLiteral("Time Machine, 14/03/2025 04:04");
    struct Case
    {
        const char *name;
        // What deletelocalsnapshots does, and the list read after it (a new hourly one at the end).
        QString deletion;
        QString listAfter;
        // The rows while that list is being read; the user presses the last one's "Elimina".
        QStringList rowsWhileReading;
    };
    // In both cases the late list is one row longer than what is on screen: 1 to 2 after a
    // deletion, 2 to 3 after a refusal. The last row on screen is the second snapshot each time,
    // so the same press and checks serve both.
    const QList<Case> cases = {
        {"deleted", QStringLiteral("exit 0"), QStringLiteral("040405 050405"), {second}},
        {"refused", QStringLiteral("echo 'Operation not permitted' >&2; exit 1"), QStringLiteral("030405 040405 050405"),
         {first, second}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ToolRoot tools;
        QTemporaryDir home;
        tools.add(du, QString());
        // The script creates "asked" before it carries out the deletion, so the following list is
        // slow in the refused case too. It then polls for "go" at most 200 times, 0.05 seconds
        // apart, so a failing test cannot hang it for much over 10 seconds.
        const QString asked = tools.path() + QStringLiteral("/asked");
        const QString go = tools.path() + QStringLiteral("/go");
        // Once a deletion was asked, the list is read slowly: until the test says go.
        tools.addScript(tmutil, QStringLiteral(
            "if [ \"$1\" = deletelocalsnapshots ]; then : > '%1'; %3; fi\n"
            "echo 'Snapshots for disk /:'\n"
            "list='030405 040405'\n"
            "if [ -e '%1' ]; then\n"
            "  for i in $(seq 200); do [ -e '%2' ] && break; sleep 0.05; done\n"
            "  list='%4'\n"
            "fi\n"
            "for d in $list; do echo com.apple.TimeMachine.2025-03-14-$d.local; done\n").arg(asked, go, c.deletion, c.listAfter));
        QWidget window;
        // The window owns the section and deletes it at the end of each pass, so no state goes
        // from one case to the next.
        auto *section = new SystemDataSection(
            SystemDataOptions{.platform = Platform::Mac, .runner = Runner(tools.path()), .places = {.user = Places::under(home.path(), Platform::Mac)}}, &window);
        // The section at the top of the window, following its rows' height as in the page.
        auto *page = new QVBoxLayout(&window);
        page->addWidget(section);
        // The stretch takes up the spare height, so the section stays at the top and shrinks when
        // a row goes.
        page->addStretch();
        window.resize(600, 900);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return section->deleteButtons().size() == 2; }));

        section->deleteButtons()[0]->click();
        ConfirmDialog *dialog = openDialog(&window);
        ASSERT_NE(dialog, nullptr);
        dialog->confirmButton()->click();
        // Three calls: the first list, the deletion, and the second list, which has started and is
        // now waiting for "go".
        ASSERT_TRUE(waitUntil([&] { return tools.calls(tmutil).size() == 3; }));
        // A deleted snapshot's row goes at once, before the list comes.
        ASSERT_TRUE(waitUntil([&] { return section->snapshotLabels() == c.rowsWhileReading; }));
        // The dialog has to be gone first, or the press below could not reach the button.
        ASSERT_TRUE(waitUntil([&] { return !window.findChild<ConfirmDialog *>(); }));

        // The user presses the last "Elimina" while the list arrives, and releases after: aiming
        // where the page shows it once the rows left are laid out again.
        QPointer<QPushButton> remove = section->deleteButtons().last();
        // A position outside the window, so the first poll cannot match. Each poll stores the new
        // centre and compares it with the one before; the wait ends when two in a row agree, which
        // means the layout has settled.
        QPoint at(-1, -1);
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QPoint now = remove->mapTo(&window, remove->rect().center());
            return std::exchange(at, now) == now;
        }));
        // Sent to the window and not to the button, so Qt picks the widget at that point as it
        // would for a real mouse. A button that had moved or been replaced would miss the click.
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
        // Opening for writing creates the empty file, and the temporary QFile closes it at once.
        // The file's existence is the whole signal.
        QFile(go).open(QIODevice::WriteOnly);
        ASSERT_TRUE(waitUntil([&] { return section->snapshotLabels().size() == c.rowsWhileReading.size() + 1; }));
        // The pressed button is the same one, where it was.
        ASSERT_EQ(section->deleteButtons()[c.rowsWhileReading.size() - 1], remove.data());
        EXPECT_EQ(remove->mapTo(&window, remove->rect().center()), at);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
        dialog = openDialog(&window);
        ASSERT_NE(dialog, nullptr);
        // The full stop ends the match right after the time, so the dialog must be about the
        // second snapshot and not the one first asked about.
        EXPECT_TRUE(dialog->bodyText()->text().startsWith(second + u'.'));
        dialog->cancelButton()->click();
    }
}

TEST(SystemData, AFailedDeletionShowsTmutilsWords)
{
    DiskFixture f(Platform::Mac);
    f.window.show();
    ASSERT_TRUE(waitUntil([&] { return f.settled(); }));
    // This list leaves out the macOS update that the first reading held. The rows therefore go
    // from 2 to 1 when it is read again, and that change is what the last wait detects.
    f.tools.addScript(tmutil, QStringLiteral(
        "if [ \"$1\" = deletelocalsnapshots ]; then echo 'Operation not permitted' >&2; exit 1; fi\n"
        "echo com.apple.TimeMachine.2025-03-14-030405.local\n"));
    f.tab->systemData()->deleteButtons()[0]->click();
    ConfirmDialog *dialog = openDialog(&f.window);
    ASSERT_NE(dialog, nullptr);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] {
        const Toast *toast = f.window.findChild<Toast *>();
        return toast && toast->isVisible();
    }));
    // The toast carries what the tool wrote to stderr, without its line break.
    EXPECT_EQ(f.window.findChild<Toast *>()->text(), QStringLiteral("Non è riuscito: Operation not permitted"));
    // The list is read again, and the snapshot is still there.
    EXPECT_TRUE(waitUntil([&] { return f.tab->systemData()->snapshotLabels().size() == 1; }));
    EXPECT_EQ(f.tab->systemData()->snapshotLabels(), QStringList{QStringLiteral("Time Machine, 14/03/2025 03:04")});
}

// The children this process still has: a tool whose completion has been handled is gone.
bool hasChildren()
{
    // Linux keeps a children file for each thread, listing the processes that thread started, so
    // all threads have to be looked at. A finished child stays listed until it has been waited
    // for. A file that cannot be opened counts as empty.
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            return true;
    }
    return false;
}

TEST(SystemData, LateResultsAreDroppedWhenTheTabIsLeft)
{
    if (!QFile::exists(QStringLiteral("/proc/self/task")))
        GTEST_SKIP() << "needs /proc to see the tools finish";
    ToolRoot tools;
    QTemporaryDir home;
    // With this one folder there is a single category to measure, hence exactly one du call to
    // wait for below.
    QDir().mkpath(home.path() + QStringLiteral("/Library/Caches"));
    const QString go = tools.path() + QStringLiteral("/go");
    // The tools answer only once the section is gone.
    const QString wait = QStringLiteral("for i in $(seq 100); do [ -e '%1' ] && break; sleep 0.05; done\n").arg(go);
    // Here $1 is the options and $2 the path. The loop gives up after 100 polls of 0.05 seconds,
    // about 5 seconds, so no tool stays behind if the test stops early.
    tools.addScript(du, wait + QStringLiteral("echo \"4\t$2\"\n"));
    tools.addScript(tmutil, wait + QStringLiteral("echo com.apple.TimeMachine.2025-03-14-030405.local\n"));
    QWidget window;
    auto *section = new SystemDataSection(
        SystemDataOptions{.platform = Platform::Mac, .runner = Runner(tools.path()), .places = {.user = Places::under(home.path(), Platform::Mac)}}, &window);
    // Both tools must be running before the section goes; deleted sooner, it would leave no late
    // result to test.
    ASSERT_TRUE(waitUntil([&] { return tools.calls(du).size() == 1 && tools.calls(tmutil).size() == 1; }));
    delete section;
    QFile(go).open(QIODevice::WriteOnly);
    // Every completion has been handled once no tool is left running; none touched the section.
    EXPECT_TRUE(waitUntil([] { return !hasChildren(); }));
    // Handles whatever the finished tools may still have queued before the window is examined.
    QCoreApplication::processEvents();
    // The section was the window's only child, so any widget found here would have been created by
    // a late result.
    EXPECT_TRUE(window.findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(window.findChild<Toast *>(), nullptr);
}

// The tab as the home screen shows it: a temporary home whose folders a substitute du measures,
// the folder du holding its answers until the test lets it go.
struct HomeDisk : ::testing::Test
{
    ToolRoot tools;
    test::HomeFixture fixture;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    // Initialised from tools, so it has to be declared after it: members are built in the order of
    // declaration.
    QString go = tools.path() + QStringLiteral("/go");

    HomeDisk()
    {
        // Progetti exists from the start but is not among the folders watched by default; a later
        // test picks it in the dialog.
        for (const char *dir : {".cache", "Downloads", "Progetti"})
            QDir().mkpath(fixture.dir.filePath(QString::fromUtf8(dir)));
        // A du of one path (every folder, and a category with one folder here) answers once `go` exists.
        tools.addScript(du, QStringLiteral("shift\n"
                                           "if [ $# -eq 1 ]; then for i in $(seq 400); do [ -e '%1' ] && break; sleep 0.05; done; fi\n"
                                           "for p in \"$@\"; do echo \"1048576\t$p\"; done\n").arg(go));
        // The runner and the opener are put in place here, before any test calls show().
        fixture.runner = Runner(tools.path());
        fixture.services.urlOpener = opener;
    }

    HomeScreen &home() { return *fixture.home; }
    // Null when the body on show is not the disk tab, so tests check it after switching.
    DiskTab *tab() { return qobject_cast<DiskTab *>(fixture.home->body()); }
    QString path(const QString &relative) { return fixture.dir.filePath(relative); }
};

TEST_F(HomeDisk, FollowsTheMeasuringRunInPlaceAndStartsAfreshEachTimeItIsOpened)
{
    fixture.show();
    home().selectTab(Tab::disk);
    // A QPointer turns null when the tab is destroyed, which is checked further down.
    QPointer<DiskTab> first = tab();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->folderNames(), (QStringList{QStringLiteral("Cache delle app"), QStringLiteral("Download")}));
    EXPECT_EQ(first->folderSizes(), (QStringList{QStringLiteral("misuro…"), QStringLiteral("misuro…")}));
    EXPECT_EQ(first->diskLine()->text(), QStringLiteral("38,2 GB liberi su 494,4 GB"));
    const QList<QToolButton *> buttons = first->openButtons();

    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitUntil([&] { return first->folderSizes() == QStringList{QStringLiteral("1,0 GB"), QStringLiteral("1,0 GB")}; }));
    EXPECT_EQ(first->openButtons(), buttons); // the same rows, their sizes filled in
    // Also waits for the slide between tabs to end, so the picture does not catch it halfway.
    ASSERT_TRUE(waitUntil([&] {
        return !first->systemData()->sizeTexts().contains(QStringLiteral("misuro…")) && !home().tabs()->sliding();
    }));
    test::savePng(&home(), QStringLiteral("home-disk"));

    first->card()->button()->click();
    EXPECT_EQ(opener->urls, QStringList{cavrillonUrl()});

    // Another tab drops the body; coming back builds a new one, whose system data measure again.
    home().selectTab(Tab::overview);
    // Objects given to deleteLater() go when their DeferredDelete event is delivered, so it is
    // sent explicitly here and does not wait for an event loop to return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    const qsizetype measured = tools.calls(du).size();
    home().selectTab(Tab::disk);
    ASSERT_NE(tab(), nullptr);
    // The folder sizes belong to the monitor and outlive the tab, so the new one shows them at
    // once. "go" still exists and du now answers quickly, so the "misuro…" below is checked before
    // events are processed.
    EXPECT_EQ(tab()->folderSizes(), (QStringList{QStringLiteral("1,0 GB"), QStringLiteral("1,0 GB")}));
    EXPECT_TRUE(tab()->systemData()->sizeTexts().contains(QStringLiteral("misuro…")));
    EXPECT_TRUE(waitUntil([&] { return tools.calls(du).size() > measured; }));
}

TEST_F(HomeDisk, AFolderChosenInTheDesktopDialogIsWatchedAndMeasured)
{
    // Created before the screen is shown, so no du is held back in this test.
    QFile(go).open(QIODevice::WriteOnly);
    fixture.show();
    home().selectTab(Tab::disk);
    const FolderSizes &sizes = home().monitor().folders();
    // Waits until the second known folder is measured, so the new folder's du call can be
    // recognised as the last one.
    ASSERT_TRUE(waitUntil([&] { return sizes.folders().size() == 2 && sizes.folders()[1].bytes >= 0; }));

    tab()->addButton()->click();
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        dialog = home().findChild<QFileDialog *>();
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Scegli una cartella da tenere d'occhio"));
    // It opens in the user's home, not in the folder the program was started from, and is a plain
    // dialog with no minimise or maximise button.
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(fixture.dir.path()).absolutePath());
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    dialog->setDirectory(fixture.dir.path());
    // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
    // through the base type below still runs the file dialog's own version.
    dialog->selectFile(path(QStringLiteral("Progetti")));
    // What the dialog's own button does.
    static_cast<QDialog *>(dialog)->accept();

    ASSERT_TRUE(waitUntil([&] { return tab()->folderSizes().size() == 3 && tab()->folderSizes()[2] == u"1,0 GB"; }));
    EXPECT_EQ(tab()->folderNames()[2], QStringLiteral("Progetti"));
    // The choice is also stored, as a list of full paths, and not just added to the list on
    // screen.
    EXPECT_EQ(fixture.services.preferences->value(QStringLiteral("watched")).toStringList(),
              QStringList{path(QStringLiteral("Progetti"))});
    // The new folder is measured by a call of its own, not together with the others.
    EXPECT_EQ(tools.calls(du).last(), (QStringList{QStringLiteral("-skx"), path(QStringLiteral("Progetti"))}));
}

// The recorded Mac's snapshots under the home screen on its two-second refresh: the user clicks
// "Elimina" with the mouse while readings keep arriving.
struct HomeSnapshots : ::testing::Test
{
    ToolRoot tools;
    test::HomeFixture fixture;
    // Counts the readings handed out; taken modulo 5 it goes through five different readings and
    // starts over.
    int tick = 0;

    HomeSnapshots()
    {
        // du prints nothing, since these tests are about the snapshots and not the sizes.
        tools.add(du, QString());
        tools.add(tmutil, QStringLiteral("Snapshots for disk /:\ncom.apple.TimeMachine.2024-05-14-091502.local\n"
                                         "com.apple.TimeMachine.2024-05-14-151237.local\n"));
        // Platform, runner and probe are set before show(), so the first reading already uses
        // them.
        fixture.platform = Platform::Mac;
        fixture.runner = Runner(tools.path());
        // Each reading differs a little from the one before, as a live machine's do.
        fixture.probe->next = [this] { return std::make_shared<const Reading>(test::busyDeveloper(tick++ % 5)); };
        fixture.show();
        fixture.home->resize(760, 640);
        fixture.home->selectTab(Tab::disk);
    }

    DiskTab *tab() { return qobject_cast<DiskTab *>(fixture.home->body()); }

    // The first "Elimina", scrolled into view once the list has been read.
    QPushButton *button()
    {
        // The checks go from tab to list to button, and each protects the next from a null pointer
        // or an empty list.
        const auto shown = [this] {
            return tab() && !tab()->systemData()->deleteButtons().isEmpty() && tab()->systemData()->deleteButtons()[0]->isVisible();
        };
        // Returns null when the button never appears, so callers must assert on the result before
        // using it.
        if (!waitUntil(shown))
            return nullptr;
        QPushButton *remove = tab()->systemData()->deleteButtons()[0];
        // A mouse click needs a point that is really on screen, and the snapshots can lie below
        // the visible part of the page.
        fixture.home->scrollArea()->ensureWidgetVisible(remove);
        QCoreApplication::processEvents();
        return remove;
    }
};

TEST_F(HomeSnapshots, ARefreshBetweenPressAndReleaseKeepsTheClick)
{
    QPushButton *remove = button();
    ASSERT_NE(remove, nullptr);
    QWindow *window = fixture.home->windowHandle();
    // Worked out once and used for both press and release, as with a hand that keeps still;
    // recomputing it would hide a button that moved.
    const QPoint at = remove->mapTo(fixture.home.get(), remove->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    for (int i = 0; i < 3; ++i) {
        fixture.refresh();
        QCoreApplication::processEvents();
        // Nothing under the pressed button is rebuilt or moved by a reading.
        ASSERT_EQ(tab()->systemData()->deleteButtons().value(0), remove);
        EXPECT_EQ(remove->mapTo(fixture.home.get(), remove->rect().center()), at);
        // A rebuilt or disabled button would lose its pressed state, and the release would then no
        // longer count as a click.
        EXPECT_TRUE(remove->isDown());
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    ConfirmDialog *dialog = openDialog(fixture.home.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleText()->text(), QStringLiteral("Eliminare lo snapshot?"));
    dialog->cancelButton()->click();
}

TEST_F(HomeSnapshots, EveryClickWhileRefreshesRunOpensTheQuestion)
{
    // Readings held in flight, then arriving, between the clicks.
    for (int round = 0; round < 4; ++round) {
        QPushButton *remove = button();
        ASSERT_NE(remove, nullptr) << "round " << round;
        // Rounds 0 and 2 hold the reading back, so the click lands while it is in flight; rounds 1
        // and 3 let it come normally.
        fixture.probe->hold = round % 2 == 0;
        // Started but not awaited: the task is kept so that the click happens in between, and is
        // awaited once the dialog is open.
        auto refresh = fixture.home->monitor().loop().refresh();
        const QPoint at = remove->mapTo(fixture.home.get(), remove->rect().center());
        QTest::mouseClick(fixture.home->windowHandle(), Qt::LeftButton, {}, at);
        ConfirmDialog *dialog = openDialog(fixture.home.get());
        ASSERT_NE(dialog, nullptr) << "round " << round;
        // Cleared before release() so that no later reading is held as well. The reading then
        // arrives under the open question.
        fixture.probe->hold = false;
        fixture.probe->release();
        test::await(std::move(refresh));
        dialog->cancelButton()->click();
        // The dialog must be destroyed before the next round, or openDialog could return this one
        // and hide a click that was lost.
        ASSERT_TRUE(waitUntil([&] { return !fixture.home->findChild<ConfirmDialog *>(); })) << "round " << round;
    }
}

TEST(CavrillonCard, ShowsThePromotion)
{
    CavrillonCard card(cavrillonHeadline.toString(), cavrillonBlurb.toString());
    QStringList texts;
    for (const QLabel *label : card.findChildren<QLabel *>())
        texts.append(label->text());
    // Compares the whole list, so an extra label or a different order fails too.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("DA BRENVALD"), QStringLiteral("E il telefono è pieno?"),
                                  QStringLiteral("Cavrillon ti mostra cosa riempie il telefono e ti aiuta a liberarlo senza rischi.")}));
    EXPECT_EQ(card.button()->text(), QStringLiteral("Scarica Cavrillon"));
    // Only the end of the address is fixed, so the rest of it can change without breaking the
    // test.
    EXPECT_TRUE(cavrillonUrl().endsWith(u"/cavrillon/"));
}

} // namespace
} // namespace zoradoza
