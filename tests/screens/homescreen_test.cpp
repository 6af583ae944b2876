/*
 * Shows the home screen on canned readings and checks what a user would see: texts, colours, row
 * order, enabled buttons and repaints. A refresh takes its reading from the function in
 * fixture.probe->next, so a test picks the next reading by replacing that function and then
 * refreshing. Platform, runner, update and similar host settings go into the fixture before the
 * screen is shown. Widgets are then reached through body() on the overview, RAM, CPU and disk
 * tabs, and through section() on cleanup and startup. Where data arrives later, the tests poll
 * with waitUntil instead of sleeping for a fixed time.
 */
#include "app/platform/error.h"
#include "app/platform/services.h"
#include "app/screens/approw.h"
#include "app/screens/banner.h"
#include "app/screens/cleanupsection.h"
#include "app/screens/dialogs.h"
#include "app/screens/disktab.h"
#include "app/screens/findings.h"
#include "app/screens/footer.h"
#include "app/screens/header.h"
#include "app/screens/overviewtab.h"
#include "app/screens/pairingcard.h"
#include "app/screens/cputab.h"
#include "app/screens/ramtab.h"
#include "app/screens/startupsection.h"
#include "app/screens/tabs.h"
#include "tests/screens/canned.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"
#include "tests/support/tools.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::RecordingOpener;

using test::GiB;

// Common ground of most tests here: a fresh screen fixture per test, plus helpers that show it on
// a busy or quiet machine and reach into the tab on display. Nothing is shown by the constructor,
// so a test can still change the fixture before calling showBusy or showQuiet.
struct Home : ::testing::Test
{
    test::HomeFixture fixture;
    // Shared with the services, so a test can read opener->urls after the screen has asked for a
    // link to be opened.
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    Home() { fixture.services.urlOpener = opener; }

    // Shows the busy machine after `readings` refreshes, the last one being busyDeveloper(0).
    HomeScreen &showBusy(int readings)
    {
        // Ticks count down to 0. With readings = 40 the first show uses tick 39 and the loop then
        // refreshes with 38 down to 0, which makes 40 readings in all. With readings = 1 the show
        // itself uses tick 0 and the loop body does not run.
        int tick = readings - 1;
        // Captures the local tick by reference, so changing tick in the loop below changes what
        // the next refresh delivers.
        fixture.probe->next = [&tick] { return std::make_shared<const Reading>(test::busyDeveloper(tick)); };
        HomeScreen &home = fixture.show();
        for (tick = readings - 2; tick >= 0; --tick)
            fixture.refresh();
        // Must replace the function above before returning: that one refers to tick, which dies
        // with this call. From here on a refresh repeats the last reading until the test installs
        // another.
        fixture.probe->next = [] { return std::make_shared<const Reading>(test::busyDeveloper(0)); };
        return home;
    }

    // Shows a calm machine with just these groups. The reading is copied into the function, so
    // later refreshes deliver equal data in a new object, which is what the repaint tests rely on.
    void showQuiet(QList<Group> groups)
    {
        const Reading reading = test::quietMachine(std::move(groups));
        fixture.probe->next = [reading] { return std::make_shared<const Reading>(reading); };
        fixture.show();
    }

    // Selects `index` and lets the tab bar's pill arrive, as the user would see it.
    void select(int index)
    {
        // The index follows the order of the tab bar: 0 overview, 1 RAM, 2 CPU, 3 disk, 4 cleanup,
        // 5 startup. The fatal assertion below leaves only this helper; the calling test goes on
        // with the failure recorded.
        fixture.home->selectTab(Tab(index));
        ASSERT_TRUE(test::waitUntil([this] { return !fixture.home->tabs()->sliding(); }));
    }

    // Gives the tab's widget as the type asked for, or null when another tab is showing or the
    // screen has no body at all, as on the cleanup tab. Callers assert on the result before using
    // it, or compare it with null to learn which tab is up.
    template<typename Body>
    Body *body()
    {
        return qobject_cast<Body *>(fixture.home->body());
    }
};

// Reads the colour from the label's palette, so it tells the colour the text is set to without
// rendering and sampling pixels.
QColor textColour(const QWidget *label)
{
    return label->palette().color(QPalette::WindowText);
}

// A recorded machine played back through a tool root says so on every tab; nothing of it acts
// on this machine, and its cleanup lists the recording's own home, under the root.
TEST_F(Home, AReplaySaysSoOnEveryTabAndActsOnNothing)
{
    // Everything up to showBusy prepares the host: the runner looks for tools below the replay
    // root, the replay flag is on, and the platform is fixed to the Mac because the snapshot check
    // further down goes through tmutil.
    test::ToolRoot replay;
    fixture.runner = Runner(replay.path());
    fixture.replay = true;
    fixture.platform = Platform::Mac;
    const QString home = fixture.dir.filePath(QStringLiteral("ada"));
    fixture.userHome = home;
    // Two npm caches with the same path, one in the home on this machine and one below the replay
    // root. The last check of the test accepts only the second, so a scan that forgot the root
    // would be caught.
    test::writeBytes(home + QStringLiteral("/.npm/_cacache/this-machine"), 200000);
    test::writeBytes(replay.path() + home + QStringLiteral("/.npm/_cacache/recorded"), 300000);
    replay.add(QStringLiteral("/usr/bin/tmutil"), QStringLiteral("Snapshots for disk /:\ncom.apple.TimeMachine.2025-03-14-030405.local\n"));
    HomeScreen &screen = showBusy(1);
    for (int tab = 0; tab < tabCount; ++tab) {
        select(tab);
        ASSERT_NE(screen.replayNote(), nullptr);
        EXPECT_TRUE(screen.replayNote()->isVisible()) << tab;
        EXPECT_TRUE(screen.replayNote()->text().contains(replay.path())) << screen.replayNote()->text().toStdString();
    }
    EXPECT_EQ(screen.findChild<LiveDot *>()->label()->text(), QStringLiteral("REPLICA"));

    select(0);
    auto *overview = body<OverviewTab>();
    // Holds the reason why actions are off, and is empty when they are allowed. The disabled
    // buttons and menu entries below must carry this same text as their tooltip, so the user
    // learns why they do not respond.
    const std::optional<QString> off = screen.monitor().actions().actionsOff();
    ASSERT_TRUE(off.has_value());
    for (const FindingCard *card : overview->findings()->cards()) {
        EXPECT_FALSE(card->button()->isEnabled()) << card->text()->text().toStdString();
        EXPECT_EQ(card->button()->toolTip(), *off);
    }
    select(1);
    for (const AppRow *row : body<RamTab>()->rows()->rows()) {
        for (const QAction *entry : row->entryActions()) {
            EXPECT_FALSE(entry->isEnabled()) << row->name()->fullText().toStdString();
            EXPECT_EQ(entry->toolTip(), *off);
        }
    }
    // Even asked directly, a close signals nothing and says that nothing was closed.
    QStringList toasts;
    QObject::connect(&screen.monitor().actions(), &AppActions::toast, &screen, [&toasts](const QString &text) { toasts.append(text); });
    // close() is a coroutine and has to be awaited before its toast can be counted. togglePause()
    // is a plain call, so its toast is expected as soon as it returns; together they give the two
    // toasts checked next, in that order.
    test::await(screen.monitor().actions().close(screen.monitor().loop().reading()->groups.first()));
    screen.monitor().actions().togglePause(screen.monitor().loop().reading()->groups.first());
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_TRUE(toasts[0].startsWith(QStringLiteral("Nessuna app chiusa"))) << toasts[0].toStdString();
    EXPECT_TRUE(toasts[1].startsWith(QStringLiteral("Nessuna app in pausa"))) << toasts[1].toStdString();
    EXPECT_TRUE(screen.monitor().actions().paused().isEmpty());

    // Nor is a recorded snapshot deleted here.
    select(3);
    auto *disk = body<DiskTab>();
    ASSERT_NE(disk, nullptr);
    // The snapshot list is filled in after the tab opens. An optional without a value means it has
    // not arrived yet, which differs from an empty list.
    ASSERT_TRUE(test::waitUntil([&] { return disk->systemData()->snapshots().has_value(); }));
    const QList<QPushButton *> deletes = disk->systemData()->deleteButtons();
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_FALSE(deletes[0]->isEnabled());
    EXPECT_EQ(deletes[0]->toolTip(), *off);

    select(4);
    // Cleanup is a section that the screen keeps, not a body, so it is fetched with section()
    // instead of body<>().
    auto *cleanup = qobject_cast<CleanupSection *>(screen.section(Tab::cleanup));
    ASSERT_NE(cleanup, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return cleanup->candidates().has_value(); }));
    QStringList paths;
    for (const cleanup::Candidate &candidate : *cleanup->candidates())
        paths += candidate.paths;
    // Compares the whole list, not just membership: one extra path from the real home would fail
    // the test.
    EXPECT_EQ(paths, QStringList{replay.path() + home + QStringLiteral("/.npm/_cacache")});
}

TEST_F(Home, LoadingLineBeforeTheFirstReading)
{
    // Keeps the probe from answering, so the screen stays in its state before any reading until
    // release() is called below.
    fixture.probe->hold = true;
    // An update is already known at this point, so a hidden banner below shows that it waits for
    // the first reading and not for the update.
    fixture.update = Update{.version = QStringLiteral("2.0"), .url = QStringLiteral("https://example.test/z"), .notes = QString()};
    HomeScreen &home = fixture.show();
    EXPECT_EQ(home.message()->text(), u"Sto guardando il " % wordsOf(fixture.platform).machine % u"…");
    EXPECT_TRUE(home.message()->isVisible());
    // Nothing else: no header, no tabs, no banner even though an update was found.
    EXPECT_FALSE(home.scrollArea()->isVisible());
    EXPECT_FALSE(home.banner()->isVisible());
    test::savePng(&home, QStringLiteral("loading"));

    fixture.probe->release();
    // Releasing the probe does not put the reading on the screen at once; the loop has to receive
    // it first, so the checks wait until a reading is present.
    ASSERT_TRUE(test::waitUntil([&] { return home.monitor().loop().reading() != nullptr; }));
    EXPECT_FALSE(home.message()->isVisible());
    EXPECT_TRUE(home.scrollArea()->isVisible());
    EXPECT_TRUE(home.banner()->isVisible());
}

TEST_F(Home, FailureBeforeTheFirstReadingShowsTheError)
{
    // A probe that throws stands for a failed reading. The text of the Error is expected on the
    // screen word for word.
    fixture.probe->next = []() -> ReadingPtr { throw Error(QStringLiteral("/bin/ps: non si è avviato")); };
    HomeScreen &home = fixture.show();
    EXPECT_EQ(home.message()->text(), QStringLiteral("/bin/ps: non si è avviato"));
    // Plain text makes the label show the characters of an error as they are; with Qt's automatic
    // format, a message that looks like HTML would be rendered as markup.
    EXPECT_EQ(home.message()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(home.scrollArea()->isVisible());
    test::savePng(&home, QStringLiteral("error"));

    // A failure after a reading keeps the page with the last good reading.
    fixture.probe->next = [] { return std::make_shared<const Reading>(test::busyDeveloper()); };
    // Gives the screen its first good reading. Without it the failure that follows would again be
    // one before any reading, and the message would rightly stay visible.
    fixture.refresh();
    fixture.probe->next = []() -> ReadingPtr { throw Error(QStringLiteral("/bin/ps: non si è avviato")); };
    fixture.refresh();
    EXPECT_TRUE(home.scrollArea()->isVisible());
    EXPECT_FALSE(home.message()->isVisible());
}

TEST_F(Home, BusyMachineOverview)
{
    // Forty readings ending at tick 0: the last one decides the texts and figures, while all forty
    // show up as the 40 values of the swap sparkline.
    HomeScreen &home = showBusy(40);
    auto *overview = body<OverviewTab>();
    ASSERT_NE(overview, nullptr);

    const VerdictCard *card = overview->verdictCard();
    EXPECT_EQ(card->chipLabel()->text(), QStringLiteral("Collo di bottiglia: memoria"));
    // The dot uses the plain alarm colour while text uses its own variant, color::badText. The two
    // constants are checked apart and are not interchangeable in these expectations.
    EXPECT_EQ(card->chipDot()->color(), color::bad);
    EXPECT_EQ(card->title()->text(), u"Il " % wordsOf(fixture.platform).machine % u" è lento perché la RAM è piena");
    EXPECT_EQ(card->detail()->text(),
              QStringLiteral("8,6 GB stanno su disco al posto della RAM. Chiudi Gradle (build Android) e Kotlin daemon: sono inattivi."));
    QStringList heaviest;
    for (const AppRow *row : card->rows()->rows())
        heaviest.append(row->name()->fullText());
    // The list is compared in order, so this fixes both which five apps the verdict card shows and
    // how they are ranked.
    EXPECT_EQ(heaviest, (QStringList{QStringLiteral("Xcode"), QStringLiteral("Docker / macchina virtuale"),
                                     QStringLiteral("Google Chrome"), QStringLiteral("Gradle (build Android)"),
                                     QStringLiteral("Cursor")}));

    const Tile *swap = overview->tiles()->tile(0);
    EXPECT_EQ(swap->valueText()->text(), QStringLiteral("8,6 GB"));
    EXPECT_EQ(textColour(swap->valueText()), color::badText);
    EXPECT_EQ(swap->spark()->color(), color::bad);
    EXPECT_EQ(swap->spark()->values().size(), 40);
    EXPECT_EQ(textColour(overview->tiles()->tile(1)->valueText()), color::text);
    // This tile keeps its sparkline hidden even with 40 samples behind it, unlike the quiet
    // overview, where a sparkline is hidden because there is just one sample.
    EXPECT_TRUE(overview->tiles()->tile(2)->spark()->isHidden());

    ASSERT_TRUE(overview->findingsSection()->isVisible());
    // The finding texts may contain U+2060, the invisible word joiner that prevents a line break.
    // It is removed before comparing, otherwise strings that look identical would differ.
    QStringList texts;
    for (const FindingCard *finding : overview->findings()->cards())
        texts.append(finding->text()->text().remove(QChar(0x2060)));
    EXPECT_TRUE(texts.contains(
        QStringLiteral("PHPUnit (test) è bloccato da 47 minuti con la CPU al massimo, avviati da Claude Code. "
                       "Un test o una build di solito dura pochi minuti.")))
        << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Un server di sviluppo è acceso da 14 ore su :3000, :5173, :24678. Te ne sei dimenticato?")));
    // Findings are ordered by gravity: a red dot comes first and an amber one last. Only the two
    // ends are checked, so findings between them can change freely.
    EXPECT_EQ(overview->findings()->cards().first()->dot()->color(), color::bad);
    EXPECT_EQ(overview->findings()->cards().last()->dot()->color(), color::warn);

    const PairingCard *pairing = overview->pairingCard();
    EXPECT_TRUE(pairing->isVisible());
    // The card is visible but its button cannot be pressed; both are expected at once.
    EXPECT_FALSE(pairing->button()->isEnabled());
    EXPECT_EQ(pairing->button()->text(), QStringLiteral("Collega un telefono"));

    test::savePng(home.page(), QStringLiteral("overview-busy"));
}

TEST_F(Home, QuietOverviewWithFewApps)
{
    // The process ids lie far above the range that Linux and macOS hand out, so they cannot match
    // a process running on the machine that runs the tests.
    showQuiet({Group{.name = QStringLiteral("Safari"), .mem = GiB, .count = 4, .elapsed = 7200, .cpu = 3, .pids = {900000001}},
               Group{.name = QStringLiteral("Finder"), .mem = GiB / 4, .count = 1, .elapsed = 90000, .cpu = 0.2, .pids = {900000002}},
               Group{.name = QStringLiteral("Notes"), .mem = GiB / 8, .count = 1, .elapsed = 600, .cpu = 0, .pids = {900000003}}});
    auto *overview = body<OverviewTab>();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->verdictCard()->chipLabel()->text(), QStringLiteral("Tutto ok"));
    EXPECT_EQ(overview->verdictCard()->chipDot()->color(), color::ok);
    // Three groups give three rows: the card does not pad its list up to the five it shows on a
    // busy machine.
    EXPECT_EQ(overview->verdictCard()->rows()->rows().size(), 3);
    // Nothing to report: straight from the tiles to the pairing card.
    EXPECT_FALSE(overview->findingsSection()->isVisible());
    // One sample so far: no sparkline yet.
    EXPECT_TRUE(overview->tiles()->tile(1)->spark()->isHidden());
    test::savePng(fixture.home->page(), QStringLiteral("overview-quiet"));
}

TEST_F(Home, RefreshUpdatesInPlace)
{
    HomeScreen &home = showBusy(2);
    // A small window makes the page taller than its viewport, which gives the scroll bar a range
    // to move in.
    home.resize(800, 600);
    auto *overview = body<OverviewTab>();
    // Keeps the widget pointers from before the refresh. Comparing them afterwards shows that the
    // same rows and cards were updated, not replaced by new ones with equal contents.
    const QList<AppRow *> rows = overview->verdictCard()->rows()->rows();
    const QList<FindingCard *> findings = overview->findings()->cards();
    QScrollBar *scroll = home.scrollArea()->verticalScrollBar();
    // The range is known only once the layout has settled, and setValue() clamps to the maximum.
    // Setting 300 too early would leave a smaller value and fail the check below for the wrong
    // reason.
    ASSERT_TRUE(test::waitUntil([&] { return scroll->maximum() > 300; }));
    scroll->setValue(300);

    // Tick 5 differs from the tick 0 on display: swap goes from 8,6 to 8,5 GB. The last check uses
    // that to prove the refresh really reached the tiles, since the pointer checks alone would
    // also pass if nothing had happened.
    fixture.probe->next = [] { return std::make_shared<const Reading>(test::busyDeveloper(5)); };
    fixture.refresh();

    EXPECT_EQ(body<OverviewTab>(), overview);
    EXPECT_EQ(overview->verdictCard()->rows()->rows(), rows);
    EXPECT_EQ(overview->findings()->cards(), findings);
    EXPECT_EQ(scroll->value(), 300);
    EXPECT_EQ(overview->tiles()->tile(0)->valueText()->text(), QStringLiteral("8,5 GB"));
}

TEST_F(Home, RamTabListsAtMostTwentyFiveApps)
{
    showQuiet(test::manyGroups(40));
    // Uses selectTab directly and not select(): the body changes at once, and no check here
    // depends on where the sliding pill is.
    fixture.home->selectTab(Tab::ram);
    auto *ram = body<RamTab>();
    ASSERT_NE(ram, nullptr);
    const QList<AppRow *> rows = ram->rows()->rows();
    // 40 groups go in and 25 rows come out, App 1 to App 25, so the cut drops the end of the list.
    // The CPU tab below has the same limit.
    ASSERT_EQ(rows.size(), 25);
    EXPECT_EQ(rows.first()->name()->fullText(), QStringLiteral("App 1"));
    EXPECT_EQ(rows.last()->name()->fullText(), QStringLiteral("App 25"));
    EXPECT_EQ(ram->advice()->text(), QStringLiteral("La memoria è in ordine."));

    fixture.home->selectTab(Tab::cpu);
    auto *cpu = body<CpuTab>();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(cpu->rows()->rows().size(), 25);
    EXPECT_EQ(cpu->rows()->rows().first()->figure()->text(), QStringLiteral("CPU 8%"));
}

TEST_F(Home, BusyRamTab)
{
    HomeScreen &home = showBusy(30);
    select(1);
    auto *ram = body<RamTab>();
    ASSERT_NE(ram, nullptr);
    EXPECT_EQ(ram->advice()->text(),
              QStringLiteral("Lo swap è memoria finita su disco: è molto più lenta della RAM. "
                             "Chiudi le app inattive per farla tornare indietro."));
    EXPECT_EQ(textColour(ram->tiles()->tile(0)->valueText()), color::text);
    EXPECT_EQ(textColour(ram->tiles()->tile(1)->valueText()), color::badText);

    // Rows are looked up by name so that the test does not depend on their order. value() returns
    // a null pointer for a name that is absent, hence the assertion after each lookup.
    QHash<QString, const AppRow *> byName;
    for (const AppRow *row : ram->rows()->rows())
        byName.insert(row->name()->fullText(), row);
    const AppRow *gradle = byName.value(QStringLiteral("Gradle (build Android)"));
    ASSERT_NE(gradle, nullptr);
    // On this tab the second figure of a row carries the app's state when there is one to report.
    // A row without such a state shows its CPU share there, as the pause test sees after resuming.
    EXPECT_EQ(gradle->second()->text(), QStringLiteral("inattivo"));
    EXPECT_EQ(textColour(gradle->second()), color::accentText);
    const AppRow *phpunit = byName.value(QStringLiteral("PHPUnit (test)"));
    ASSERT_NE(phpunit, nullptr);
    EXPECT_EQ(phpunit->second()->text(), QStringLiteral("bloccato?"));
    EXPECT_EQ(textColour(phpunit->second()), color::badText);
    EXPECT_EQ(phpunit->detail()->fullText(), QStringLiteral("avviato da Claude Code · acceso da 47 min"));

    // A protected app can only be shown in the file manager.
    const AppRow *finder = byName.value(QStringLiteral("Finder"));
    ASSERT_NE(finder, nullptr);
    // One flag per menu entry, in menu order. The third entry is the pause one, used by index in
    // the next test, so adding or reordering entries affects both tests.
    QList<bool> enabled;
    for (const QAction *action : finder->entryActions())
        enabled.append(action->isEnabled());
    EXPECT_EQ(enabled, (QList<bool>{false, false, false, true}));

    test::savePng(home.page(), QStringLiteral("ram-busy"));
}

TEST_F(Home, PausedAppShowsItsBadgeAndResumeEntry)
{
    showQuiet(test::manyGroups(3));
    fixture.home->selectTab(Tab::ram);
    // Taken once and kept: the check after the trigger compares it with the row then in second
    // place, so pausing must update the row and not rebuild it.
    AppRow *row = body<RamTab>()->rows()->rows()[1];
    QAction *pause = row->entryActions()[2];
    EXPECT_EQ(pause->text(), QStringLiteral("Metti in pausa"));
    pause->trigger();
    EXPECT_EQ(body<RamTab>()->rows()->rows()[1], row);
    EXPECT_EQ(row->second()->text(), QStringLiteral("in pausa"));
    EXPECT_EQ(textColour(row->second()), color::warnText);
    // The entry is fetched again instead of reusing the pointer from above, so the test does not
    // require the same QAction to survive the change of its label.
    EXPECT_EQ(row->entryActions()[2]->text(), QStringLiteral("Riprendi"));
    row->entryActions()[2]->trigger();
    // Resuming takes the badge away, and the place goes back to the CPU share that the canned
    // group carries.
    EXPECT_EQ(row->second()->text(), QStringLiteral("CPU 2%"));
}

TEST_F(Home, BusyCpuTab)
{
    HomeScreen &home = showBusy(30);
    select(2);
    auto *cpu = body<CpuTab>();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(cpu->advice()->text(),
              QStringLiteral("PHPUnit (test): CPU al massimo da più di 30 minuti, potrebbe essere bloccato."));
    EXPECT_EQ(textColour(cpu->advice()), color::badText);
    // The stuck test run leads the list here, although it is not among the five heaviest apps of
    // the overview: this tab ranks by CPU. The memory figure moves to the second place of the row.
    const AppRow *first = cpu->rows()->rows().first();
    EXPECT_EQ(first->name()->fullText(), QStringLiteral("PHPUnit (test)"));
    EXPECT_EQ(first->figure()->text(), QStringLiteral("CPU 99%"));
    EXPECT_EQ(first->second()->text(), QStringLiteral("380 MB"));
    // The expected number comes from the canned reading itself, so adding a process there does not
    // break this check.
    EXPECT_EQ(cpu->tiles()->tile(1)->valueText()->text(), QString::number(test::busyDeveloper().procs.size()));
    test::savePng(home.page(), QStringLiteral("cpu-busy"));
}

TEST_F(Home, KeyboardSelectsTabs)
{
    // Command+3 on macOS, which Qt calls Control (Alt on Linux: see accessibility_test.cpp).
    fixture.platform = Platform::Mac;
    HomeScreen &home = showBusy(1);
    home.activateWindow();
    // Qt matches a window's shortcuts only while that window is active, and activation is granted
    // by the window system some time after the request. A key sent earlier could be lost.
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == &home; }));
    // The keys count from 1 and the tabs from 0, so key 3 selects index 2, the CPU tab.
    QTest::keyClick(&home, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(home.tab(), Tab::cpu);
    EXPECT_EQ(home.tabs()->selected(), 2);
    EXPECT_NE(body<CpuTab>(), nullptr);
    QTest::keyClick(&home, Qt::Key_1, Qt::ControlModifier);
    EXPECT_NE(body<OverviewTab>(), nullptr);
}

// The click lands at the middle of the second tab's width but one pixel below the top of the bar,
// so it fails if only the inner part of a tab reacts.
TEST_F(Home, ClickingATabSelectsIt)
{
    HomeScreen &home = showBusy(1);
    Tabs *tabs = home.tabs();
    EXPECT_EQ(tabs->labels(), (QStringList{QStringLiteral("Panoramica"), QStringLiteral("RAM"), QStringLiteral("CPU"),
                                           QStringLiteral("Disco"), QStringLiteral("Pulizia"), QStringLiteral("Avvio")}));
    // The rim of the bar belongs to the tab above it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(int(tabs->tabRect(1).center().x()), 1));
    EXPECT_EQ(home.tab(), Tab::ram);
    EXPECT_NE(body<RamTab>(), nullptr);
}

TEST_F(Home, SectionsAreCreatedOnFirstVisitAndKeptAlive)
{
    // The cleanup section scans the user's home: here an empty one, with no tools to find.
    QTemporaryDir userHome;
    test::ToolRoot tools;
    test::Environment environment;
    // HOME points to an empty temporary directory. The data and cache variables are unset so that,
    // by the XDG rules, their defaults also fall below that home and not in the real user's
    // folders. All this comes before the screen is shown.
    environment.set("HOME", userHome.path());
    environment.unset("XDG_DATA_HOME");
    environment.unset("XDG_CACHE_HOME");
    environment.set("XDG_CONFIG_HOME", userHome.filePath(QStringLiteral(".config")));
    fixture.runner = Runner(tools.path());
    HomeScreen &home = showBusy(1);
    // A null section means that it has not been created. Showing the screen alone must not create
    // one, so no scan starts for a tab the user has not opened.
    EXPECT_EQ(home.section(Tab::cleanup), nullptr);
    EXPECT_EQ(home.section(Tab::startup), nullptr);

    home.selectTab(Tab::cleanup);
    auto *cleanup = qobject_cast<CleanupSection *>(home.section(Tab::cleanup));
    ASSERT_NE(cleanup, nullptr);
    ASSERT_TRUE(test::waitUntil([cleanup] { return cleanup->candidates().has_value(); }));
    // The scan has finished and found nothing, which is an optional holding an empty list; a
    // missing value would mean it is still running.
    EXPECT_TRUE(cleanup->candidates()->isEmpty());
    // While a section is on display the screen has no body, so exactly one of the two kinds of
    // page is in use.
    EXPECT_EQ(home.body(), nullptr);
    EXPECT_FALSE(cleanup->isHidden());
    EXPECT_EQ(home.section(Tab::startup), nullptr);

    home.selectTab(Tab::overview);
    // Leaving the tab hides the section but keeps the same object, so its results are still there
    // on the next visit. The pointer is compared again after the second visit below.
    EXPECT_EQ(home.section(Tab::cleanup), cleanup);
    EXPECT_TRUE(cleanup->isHidden());

    home.selectTab(Tab::startup);
    ASSERT_NE(home.section(Tab::startup), nullptr);
    EXPECT_TRUE(cleanup->isHidden());
    EXPECT_FALSE(home.section(Tab::startup)->isHidden());
    home.selectTab(Tab::cleanup);
    EXPECT_EQ(home.section(Tab::cleanup), cleanup);
    EXPECT_FALSE(cleanup->isHidden());
    EXPECT_TRUE(home.section(Tab::startup)->isHidden());
}

// The tab's section reads the desktop setup the host hands the screen, and shows the
// file-manager wording of this platform.
TEST_F(Home, StartupTabListsTheDesktopSetupItIsGiven)
{
    const QString entry = fixture.dir.filePath(QStringLiteral("config/autostart/syncthing-start.desktop"));
    // Opening a file for writing does not create its folders, so the path has to exist first. The
    // close() further down flushes the text to disk before the section reads it.
    QDir().mkpath(QFileInfo(entry).path());
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Syncthing\nExec=/usr/bin/syncthing serve\n");
    file.close();

    HomeScreen &home = showBusy(1);
    home.selectTab(Tab::startup);
    auto *section = qobject_cast<StartupSection *>(home.section(Tab::startup));
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(test::waitUntil([section] { return section->items().has_value(); }));
    ASSERT_EQ(section->rows().size(), 1);
    // The label comes from the file name without its extension, not from the Name entry, which
    // says Syncthing.
    EXPECT_EQ(section->rows()[0]->item().label, QStringLiteral("syncthing-start"));
    EXPECT_EQ(section->rows()[0]->item().path, entry);
    EXPECT_EQ(section->rows()[0]->revealButton()->toolTip(), QStringLiteral("Mostra nella cartella"));
}

// Every text that names the machine, its file manager or its phone follows the platform the host
// chose: a Mac replayed on Linux names the Mac, the Finder and the iPhone; Linux none of them.
TEST(HomeWords, TheScreensNameTheMachineOfThePlatform)
{
    // One row per platform: the value to set and the wording expected in four places of the
    // screen. A new text that names the machine needs a column here and a check in the loop.
    const struct
    {
        Platform platform;
        QString loading;
        QString title;
        QString reveal;
        QString pairing;
    } cases[] = {
        {Platform::Mac, QStringLiteral("Sto guardando il Mac…"), QStringLiteral("Il Mac è lento perché la RAM è piena"),
         QStringLiteral("Mostra nel Finder"),
         QStringLiteral("Guarda lo stato del Mac dall'iPhone e ricevi una notifica quando diventa critico. Dal Mac parte solo "
                        "un riassunto: verdetto e le 5 app più pesanti, mai i tuoi file.")},
        {Platform::Linux, QStringLiteral("Sto guardando il computer…"), QStringLiteral("Il computer è lento perché la RAM è piena"),
         QStringLiteral("Mostra nella cartella"),
         QStringLiteral("Guarda lo stato del computer dal telefono e ricevi una notifica quando diventa critico. Dal computer "
                        "parte solo un riassunto: verdetto e le 5 app più pesanti, mai i tuoi file.")},
    };
    for (const auto &c : cases) {
        // Two screens per platform. This one is held before its first reading to show the loading
        // line, while the other gets a busy reading at once, because the title, pairing text and
        // row menu exist only on the finished page.
        test::HomeFixture waiting;
        waiting.platform = c.platform;
        waiting.probe->hold = true;
        EXPECT_EQ(waiting.show().message()->text(), c.loading);

        test::HomeFixture fixture;
        fixture.platform = c.platform;
        fixture.probe->next = [] { return std::make_shared<const Reading>(test::busyDeveloper(0)); };
        auto *overview = qobject_cast<OverviewTab *>(fixture.show().body());
        ASSERT_NE(overview, nullptr);
        EXPECT_EQ(overview->verdictCard()->title()->text(), c.title);
        EXPECT_EQ(overview->pairingCard()->explanation()->text(), c.pairing);
        QStringList entries;
        for (const QAction *action : overview->verdictCard()->rows()->rows().first()->menu()->actions())
            entries.append(action->text());
        // Looks for the entry among all those of the first row's menu, without fixing its
        // position.
        EXPECT_TRUE(entries.contains(c.reveal)) << entries.join(u", ").toStdString();
    }
}

TEST_F(Home, UpdateBannerOpensTheDownload)
{
    fixture.update = Update{.version = QStringLiteral("2.1"), .url = QStringLiteral("https://example.test/zoradoza.dmg"), .notes = QString()};
    HomeScreen &home = showBusy(1);
    ASSERT_TRUE(home.banner()->isVisible());
    EXPECT_EQ(home.banner()->text()->text(), QStringLiteral("È disponibile Zoradoza 2.1. "));
    EXPECT_EQ(home.banner()->button()->text(), QStringLiteral("Scarica"));
    home.banner()->button()->click();
    // The opener records the address instead of starting a browser. Comparing with a list of one
    // also shows that a single click opens the link just once.
    EXPECT_EQ(opener->urls, QStringList{QStringLiteral("https://example.test/zoradoza.dmg")});
    test::savePng(home.page(), QStringLiteral("update-banner"));
}

TEST_F(Home, FooterOpensTheMakersSite)
{
    HomeScreen &home = showBusy(1);
    auto *footer = home.findChild<BrenvaldFooter *>();
    ASSERT_NE(footer, nullptr);
    // With no position given, QTest clicks the centre of the widget, so the footer must react
    // there and not just on a part of its text.
    QTest::mouseClick(footer, Qt::LeftButton);
    EXPECT_EQ(opener->urls, QStringList{siteUrl()});
}

TEST_F(Home, LiveDotPulses)
{
    HomeScreen &home = showBusy(1);
    auto *live = home.findChild<LiveDot *>();
    ASSERT_NE(live, nullptr);
    // Waits for a nearly full dot and then for a nearly faded one, up to five seconds each.
    // Polling for the two levels in turn proves that the opacity moves without tying the test to
    // the length of a pulse.
    EXPECT_TRUE(test::waitUntil([&] { return live->opacity() > 0.8; }, 5000));
    EXPECT_TRUE(test::waitUntil([&] { return live->opacity() < 0.2; }, 5000));
}

// Every paint event while the live mark pulses, as a rectangle of the window.
struct PaintedArea final : QObject
{
    // The union of all painted rectangles. They are in window coordinates, because each widget
    // reports its own and these could not be added together otherwise.
    QRegion area;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(watched);
            const QRect rect = static_cast<QPaintEvent *>(event)->rect();
            area += QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
        }
        // Returning false lets the event go on to the widget; the filter watches painting and must
        // not suppress it.
        return false;
    }
};

TEST_F(Home, ThePulseRepaintsOnlyTheDot)
{
    showQuiet(test::manyGroups(3));
    auto *live = fixture.home->findChild<LiveDot *>();
    ASSERT_NE(live, nullptr);
    // Delivers the paints still pending from the first show before the filter is installed; they
    // would otherwise count as if the pulse had caused them.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    PaintedArea painted;
    qApp->installEventFilter(&painted);
    const double before = live->opacity();
    // The result is not checked here: if the pulse never moved, nothing would be painted and the
    // assertion on an empty area below would report it. That assertion also keeps the containment
    // check from passing on no paint at all.
    test::waitUntil([&] { return live->opacity() != before; }, 5000);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&painted);
    ASSERT_FALSE(painted.area.isEmpty());
    // The Dot is a child inside the live mark, which also holds a label. Measuring against the dot
    // alone makes the test fail if the label is repainted with each pulse.
    const QWidget *dot = live->findChild<Dot *>();
    ASSERT_NE(dot, nullptr);
    const QRect dotRect(dot->mapTo(dot->window(), QPoint(0, 0)), dot->size());
    EXPECT_TRUE(dotRect.contains(painted.area.boundingRect())) << painted.area.boundingRect().width() << 'x'
                                                               << painted.area.boundingRect().height();
}

TEST_F(Home, LiveDotRestsWhileTheWindowIsHidden)
{
    HomeScreen &home = showBusy(1);
    auto *live = home.findChild<LiveDot *>();
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->pulsing());
    // The pulse has to stop within hide() and restart within show(): the checks follow directly,
    // with no event loop in between.
    home.window()->hide();
    EXPECT_FALSE(live->pulsing());
    home.window()->show();
    EXPECT_TRUE(live->pulsing());
}

TEST_F(Home, AHiddenWindowCatchesUpWhenShownAgain)
{
    showQuiet({Group{.name = QStringLiteral("Safari"), .mem = GiB, .count = 1, .pids = {900000001}}});
    HomeScreen &home = *fixture.home;
    home.window()->hide();
    // The reading that arrives while the window is hidden names a different app, so a page still
    // showing Safari after show() would be recognised as stale.
    const Reading later = test::quietMachine({Group{.name = QStringLiteral("Xcode"), .mem = GiB, .count = 1, .pids = {900000002}}});
    fixture.probe->next = [later] { return std::make_shared<const Reading>(later); };
    fixture.refresh();
    home.window()->show();
    auto *overview = body<OverviewTab>();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->verdictCard()->rows()->rows().first()->name()->text(), QStringLiteral("Xcode"));
}

TEST_F(Home, FindingRemedyAsksAboutTheRightApp)
{
    showBusy(1);
    QStringList titles;
    // Takes the place of the confirmation dialog. It records the title and button label of each
    // question and answers no, so the remedies are asked about but not carried out.
    fixture.home->monitor().actions().setConfirm([&titles](QString title, QString, QString label) -> QCoro::Task<bool> {
        titles.append(title + QStringLiteral(" / ") + label);
        co_return false;
    });
    auto *overview = body<OverviewTab>();
    for (FindingCard *card : overview->findings()->cards()) {
        // Findings without a remedy hide their button and are passed over. The titles are read
        // right after the clicks, so a question has to be asked before click() returns.
        if (!card->button()->isHidden())
            card->button()->click();
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("Chiudere PHPUnit (test)? / Chiudi"))) << titles.join(u'\n').toStdString();
    // A finding without a group names the apps it closes, and its question's button reads as its own.
    EXPECT_TRUE(titles.contains(QStringLiteral("Chiudere Gradle (build Android) e Kotlin daemon? / Libera la RAM")))
        << titles.join(u'\n').toStdString();
}


// Counts the paint events of every widget but those of the live mark, whose pulse repaints by
// design: the dot itself and, behind it, its parents within its rectangle.
struct PaintCounter final : QObject
{
    QRect pulse; // the live dot, in window coordinates
    // Class name and object name of each widget painted, repeated if it is painted again, so a
    // failed comparison prints which widgets were to blame.
    QStringList painted;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(watched);
            const QRect rect = static_cast<QPaintEvent *>(event)->rect();
            // A rectangle is ignored only if it lies wholly inside the mark. A parent repainting
            // its background just behind the dot passes, while one that repaints even slightly
            // beyond it is recorded.
            if (!pulse.contains(QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size())))
                painted.append(QString::fromLatin1(watched->metaObject()->className()) + u' ' + watched->objectName());
        }
        return false;
    }
};

struct Repaints : Home
{
    // The widgets repainted by one more refresh with the same reading, once the two-minute
    // series are full of the same sample too.
    QStringList afterAnUnchangedRefresh(int tab, std::optional<Reading> reading = std::nullopt)
    {
        // The first reading is always the quiet one, even when a reading is passed in; that one
        // takes over from the first refresh after this.
        showQuiet(test::manyGroups(6));
        if (reading)
            fixture.probe->next = [r = *reading] { return std::make_shared<const Reading>(r); };
        select(tab);
        // The sample from the show plus 61 refreshes makes 62, so a series of up to 61 samples has
        // dropped the first quiet one and holds only equal values. Until then a sparkline would
        // change its shape with each refresh and repaint for good reason.
        for (int i = 0; i < 61; ++i)
            fixture.refresh();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        PaintCounter counter;
        const QWidget *dot = fixture.home->findChild<LiveDot *>();
        // Covers the whole live mark and is measured after the layout has settled, since a later
        // move of the mark would make its own pulse count as a repaint.
        counter.pulse = QRect(dot->mapTo(dot->window(), QPoint(0, 0)), dot->size());
        qApp->installEventFilter(&counter);
        fixture.refresh();
        // Widgets ask for a repaint with a posted event, so the paints of this refresh arrive only
        // now. Removing the filter before these two calls would miss them and let the test pass
        // wrongly.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        qApp->removeEventFilter(&counter);
        return counter.painted;
    }
};

TEST_F(Repaints, AnUnchangedReadingRepaintsNothingOnTheOverview)
{
    EXPECT_EQ(afterAnUnchangedRefresh(0), QStringList());
}

TEST_F(Repaints, AnUnchangedBusyReadingWithFindingsRepaintsNothing)
{
    // The busy reading brings finding cards and alarm colours to the page, which the six quiet
    // groups of the test above do not, so their update code is covered as well.
    EXPECT_EQ(afterAnUnchangedRefresh(0, test::busyDeveloper(0)), QStringList());
}

TEST_F(Repaints, AnUnchangedReadingRepaintsNothingOnTheRamTab)
{
    EXPECT_EQ(afterAnUnchangedRefresh(1), QStringList());
}

TEST_F(Repaints, AnUnchangedReadingRepaintsNothingOnTheCpuTab)
{
    EXPECT_EQ(afterAnUnchangedRefresh(2), QStringList());
}

} // namespace
} // namespace zoradoza
