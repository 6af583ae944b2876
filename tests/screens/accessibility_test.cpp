/*
 * Drives the home screen with canned readings and checks what it tells assistive technology and
 * what can be done with the keyboard alone. Most tests take the same path: show() brings up an
 * active window, select() changes the tab and waits for its content, then the test walks the
 * accessibility tree or sends keys to the focused widget. The canned probe is shared state:
 * whatever its `next` returns is what the following refresh puts on the screen. A popup menu
 * blocks the key press that opens it, so its answer must be armed with whenMenuOpens() before that
 * key is sent.
 */
#include "app/screens/approw.h"
#include "app/screens/cleanupsection.h"
#include "app/screens/dialogs.h"
#include "app/screens/disktab.h"
#include "app/screens/footer.h"
#include "app/screens/overviewtab.h"
#include "app/screens/cputab.h"
#include "app/screens/ramtab.h"
#include "app/screens/startupsection.h"
#include "app/screens/tabs.h"
#include "tests/screens/canned.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"
#include "tests/support/tools.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::GiB;

// What assistive technology is told about one visible element.
struct Seen
{
    QAccessible::Role role;
    QString name;
    // Borrowed from Qt, which owns the interfaces: use it only while the widget it describes is
    // alive.
    QAccessibleInterface *element;
};

// Every element of `root`'s accessibility tree that is not hidden, depth first.
QList<Seen> visibleTree(QObject *root)
{
    QList<Seen> seen;
    // A std::function and not `auto`, because the lambda has to call itself by name.
    const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *element) {
        for (int i = 0; i < element->childCount(); ++i) {
            QAccessibleInterface *child = element->child(i);
            // Skipping an invisible element skips everything below it as well, so the controls of
            // a hidden page are not listed even if they are not marked invisible themselves.
            if (!child || child->state().invisible)
                continue;
            seen.append({child->role(), child->text(QAccessible::Name), child});
            walk(child);
        }
    };
    // The walk lists children only, so `root` itself is not in the result.
    walk(QAccessible::queryAccessibleInterface(root));
    return seen;
}

QString roleName(QAccessible::Role role)
{
    // A value that is no member of the enum has no key and gives an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// One line per element, such as PushButton "Chiudi", in tree order. It is put into failure
// messages so that a missing name can be compared with the names that are there.
QString describe(const QList<Seen> &seen)
{
    QStringList lines;
    for (const Seen &element : seen)
        lines.append(roleName(element.role) + QStringLiteral(" \"") + element.name + u'"');
    return lines.join(u'\n');
}

// The first match in tree order, compared by exact role and exact name, or nullptr. The pointer
// leads into `seen`, so the list must outlive it and must not be changed meanwhile.
const Seen *find(const QList<Seen> &seen, QAccessible::Role role, const QString &name)
{
    const auto found = std::find_if(seen.begin(), seen.end(),
                                    [&](const Seen &element) { return element.role == role && element.name == name; });
    return found == seen.end() ? nullptr : &*found;
}

// Roles a user acts on or reads as a value: each must be named.
bool mustBeNamed(QAccessible::Role role)
{
    // StaticText is not in the list, so a text element without a name does not fail the test.
    static const QList<QAccessible::Role> roles = {
        QAccessible::PushButton, QAccessible::ButtonMenu, QAccessible::CheckBox,    QAccessible::PageTab,
        QAccessible::PageTabList, QAccessible::Link,      QAccessible::Graphic,     QAccessible::Chart,
        QAccessible::ProgressBar, QAccessible::Grouping,  QAccessible::RadioButton, QAccessible::ComboBox,
    };
    return roles.contains(role);
}

// The busy machine on the home screen, with a Linux desktop whose home holds an npm cache and
// whose autostart folder starts Syncthing, so every tab has its controls.
struct Access : ::testing::Test
{
    // Members are destroyed in reverse order: the fixture goes first, and the directories its
    // screen reads are removed after it. Keep the two directories above it.
    QTemporaryDir userHome;
    test::ToolRoot tools;
    test::Environment environment;
    test::HomeFixture fixture;

    Access()
    {
        environment.set("HOME", userHome.path());
        // With these two unset, the XDG defaults apply, which lie below HOME and therefore inside
        // the temporary directory. A value left over from the real session would point the scan at
        // the developer's own files.
        environment.unset("XDG_DATA_HOME");
        environment.unset("XDG_CACHE_HOME");
        environment.set("XDG_CONFIG_HOME", userHome.filePath(QStringLiteral(".config")));
        fixture.runner = Runner(tools.path());
        fixture.platform = Platform::Linux;
        fixture.userHome = userHome.path();
        test::writeFile(userHome.filePath(QStringLiteral(".npm/_cacache/content-v2/blob")), QByteArray(256 * 1024, 'x'));
        // This entry lies below the fixture's own directory, not below the .config folder that
        // XDG_CONFIG_HOME names. It is the one startup item that the tests of tab 5 count on.
        test::writeFile(fixture.dir.filePath(QStringLiteral("config/autostart/syncthing-start.desktop")),
                        "[Desktop Entry]\nType=Application\nName=Syncthing\nExec=/usr/bin/syncthing serve\n");
    }

    // The busy machine after three readings, so the tiles have their sparklines.
    HomeScreen &show()
    {
        // The first reading is taken with tick 2, then the loop counts down to 1 and 0, which
        // makes three different readings that end with the current one.
        int tick = 2;
        fixture.probe->next = [&tick] { return std::make_shared<const Reading>(test::busyDeveloper(tick)); };
        HomeScreen &home = fixture.show();
        for (tick = 1; tick >= 0; --tick)
            fixture.refresh();
        // The function set above refers to the local `tick`, which is gone once show() returns.
        // This one replaces it before any later refresh can call it, and repeats the last reading
        // so that the figures stay still during a test.
        fixture.probe->next = [] { return std::make_shared<const Reading>(test::busyDeveloper(0)); };
        home.activateWindow();
        // Qt gives the keyboard focus only to widgets of the active window, so the focus checks of
        // the tests depend on this wait. ASSERT cannot be used here because the method returns a
        // value.
        EXPECT_TRUE(test::waitUntil([&home] { return QApplication::activeWindow() == &home; }));
        return home;
    }

    // Selects `tab` and waits until its section has its list.
    void select(int tab)
    {
        // Needs show() first: the home screen is dereferenced without a check.
        HomeScreen &home = *fixture.home;
        home.selectTab(Tab(tab));
        // Tabs 4 and 5 are ready when their list has arrived, even an empty one; the other tabs
        // are ready when the bar has stopped sliding. The tab number is compared too, since a
        // section can exist while another tab is selected. A failed ASSERT leaves only this
        // helper, and the test that called it goes on.
        ASSERT_TRUE(test::waitUntil([&] {
            if (auto *cleanup = qobject_cast<CleanupSection *>(home.section(Tab::cleanup)); cleanup && tab == 4)
                return cleanup->candidates().has_value();
            if (auto *startup = qobject_cast<StartupSection *>(home.section(Tab::startup)); startup && tab == 5)
                return startup->items().has_value();
            return !home.tabs()->sliding();
        }));
        // Events that the new content has queued are delivered now, before the caller looks at the
        // tree or the focus.
        QCoreApplication::processEvents();
    }
};

// One element that must be found on one tab; a tab may hold many more than the table names.
struct Expected
{
    // Position in the tab bar and at the same time the value of Tab: 0 overview, 1 ram, 2 cpu, 3
    // disk, 4 cleanup, 5 startup.
    int tab;
    QAccessible::Role role;
    const char16_t *name;
};

TEST_F(Access, EveryScreenNamesItsControls)
{
    // The busy machine: swap 8,6 of 10,0 GB and growing, 494,4 GB of disk with 38,2 GB free.
    const Expected table[] = {
        {0, QAccessible::PageTabList, u"Sezioni"},
        {0, QAccessible::StaticText, u"Dal vivo"},
        {0, QAccessible::Graphic, u"Aggiornato ogni due secondi"},
        {0, QAccessible::Graphic, u"Stato: grave"},
        {0, QAccessible::ButtonMenu, u"Azioni per Xcode"},
        {0, QAccessible::Grouping, u"SWAP: 8,6 GB su 10,0 GB, critico"},
        {0, QAccessible::Grouping, u"DISCO LIBERO: 38,2 GB su 494,4 GB"},
        {0, QAccessible::Chart, u"Andamento: stabile"},
        {0, QAccessible::Chart, u"Andamento: in calo"},
        {0, QAccessible::PushButton, u"Chiudi"},
        {0, QAccessible::Link, u"Sviluppato da Brenvald"},
        {1, QAccessible::ButtonMenu, u"Azioni per Xcode"},
        {1, QAccessible::Grouping, u"SWAP: 8,6 GB su 10,0 GB, critico"},
        {2, QAccessible::ButtonMenu, u"Azioni per PHPUnit (test)"},
        {3, QAccessible::ProgressBar, u"Disco: 38,2 GB liberi su 494,4 GB"},
        {3, QAccessible::PushButton, u"Tieni d'occhio un'altra cartella"},
        {3, QAccessible::PushButton, u"Scarica Cavrillon"},
        {4, QAccessible::PushButton, u"Scansiona di nuovo"},
        {4, QAccessible::CheckBox, u"Cache di npm"},
        {4, QAccessible::Graphic, u"Rischio: si rigenera"},
        {4, QAccessible::PushButton, u"Mostra nella cartella"},
        {4, QAccessible::PushButton, u"Scegli cosa pulire"},
        {5, QAccessible::PushButton, u"Disattiva Syncthing"},
        {5, QAccessible::PushButton, u"Mostra nella cartella"},
        {5, QAccessible::Graphic, u"Non in esecuzione"},
    };
    HomeScreen &home = show();
    for (int tab = 0; tab < 6; ++tab) {
        select(tab);
        // Read anew for every tab, because another tab shows other elements and the pointers of
        // the last list may no longer hold.
        const QList<Seen> seen = visibleTree(&home);
        for (const Expected &row : table) {
            if (row.tab != tab)
                continue;
            // EXPECT and not ASSERT, so that one run reports every missing name on all six tabs.
            EXPECT_NE(find(seen, row.role, QString::fromUtf16(row.name)), nullptr)
                << "tab " << tab << ": no " << roleName(row.role).toStdString() << " \""
                << QString::fromUtf16(row.name).toStdString() << "\" among\n" << describe(seen).toStdString();
        }
        // The opposite direction: the table finds names that have gone, this loop finds new
        // controls that came without one. A name made only of spaces counts as none.
        for (const Seen &element : seen) {
            if (!mustBeNamed(element.role))
                continue;
            EXPECT_FALSE(element.name.trimmed().isEmpty())
                << "tab " << tab << ": a nameless " << roleName(element.role).toStdString() << " among\n"
                << describe(seen).toStdString();
        }
    }
}

TEST_F(Access, TabBarIsAPageTabListWithTheSelectedTab)
{
    HomeScreen &home = show();
    select(2);
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(home.tabs());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    ASSERT_EQ(bar->childCount(), 6);
    QStringList names;
    for (int i = 0; i < 6; ++i) {
        QAccessibleInterface *tab = bar->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->parent(), bar);
        // Assistive technology goes both down and up the tree, so parent() and indexOfChild() must
        // be the inverse of child().
        EXPECT_EQ(bar->indexOfChild(tab), i);
        EXPECT_TRUE(tab->state().selectable);
        EXPECT_TRUE(tab->state().focusable);
        EXPECT_EQ(tab->state().selected, i == 2) << i;
        // An accessible rectangle is in screen coordinates and is mapped back to the bar before
        // the comparison.
        EXPECT_TRUE(home.tabs()->rect().contains(home.tabs()->mapFromGlobal(tab->rect().center())));
        names.append(tab->text(QAccessible::Name));
    }
    EXPECT_EQ(names, home.tabs()->labels());
    // Hit testing: the screen point in the middle of the fifth tab must lead to the fifth tab and
    // not to the bar or a neighbour.
    EXPECT_EQ(bar->childAt(bar->child(4)->rect().center().x(), bar->child(4)->rect().center().y()), bar->child(4));

    // The selected tab is the focused one while the bar has the focus.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    // Tab 2 is still selected here, but without the keyboard focus on the bar no tab may claim to
    // be focused.
    EXPECT_EQ(bar->focusChild(), nullptr);
    home.tabs()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(bar->child(2)->state().focused);
    EXPECT_EQ(bar->focusChild(), bar->child(2));

    // Pressing a tab through its action selects it.
    QAccessibleActionInterface *actions = bar->child(3)->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The press must reach the home screen and change its page, not just move the mark in the bar.
    EXPECT_EQ(home.tab(), Tab::disk);
    EXPECT_TRUE(bar->child(3)->state().selected);
    EXPECT_FALSE(bar->child(2)->state().selected);
}

TEST_F(Access, PaintedValuesReadAsText)
{
    HomeScreen &home = show();
    select(3);
    const QList<Seen> seen = visibleTree(&home);
    const Seen *bar = find(seen, QAccessible::ProgressBar, QStringLiteral("Disco: 38,2 GB liberi su 494,4 GB"));
    ASSERT_NE(bar, nullptr) << describe(seen).toStdString();
    // The value is the used share while the name speaks of free space: (494.4 - 38.2) / 494.4 is
    // 92.27 %, given as the whole number 92.
    QAccessibleValueInterface *value = bar->element->valueInterface();
    ASSERT_NE(value, nullptr);
    // 456,2 of 494,4 GB used.
    EXPECT_EQ(value->currentValue().toDouble(), 92.0);
    EXPECT_EQ(value->maximumValue().toDouble(), 100.0);

    // The maker's mark is a link that opens the site when pressed.
    QString opened;
    // Connected before the press, since the signal is sent during doAction(). The check below asks
    // only that some address arrives.
    QObject::connect(home.findChild<BrenvaldFooter *>(), &BrenvaldFooter::openRequested, &home,
            [&opened](const QString &url) { opened = url; });
    const Seen *link = find(seen, QAccessible::Link, QStringLiteral("Sviluppato da Brenvald"));
    ASSERT_NE(link, nullptr);
    link->element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(opened.isEmpty());
}

TEST(SparkTrend, SaysWhereTheLineWent)
{
    struct Case
    {
        QList<double> values;
        const char16_t *trend;
    };
    // 50, 90, 51 must read as stable in spite of its peak, as its last value is just 1 above its
    // first. From -4 to -2 is a rise although both are negative. A flat line at zero and a single
    // value have no direction and are stable too.
    const Case cases[] = {
        {{10, 20, 80}, u"Andamento: in crescita"},
        {{80, 20, 10}, u"Andamento: in calo"},
        {{50, 90, 51}, u"Andamento: stabile"},
        {{0, 0, 0}, u"Andamento: stabile"},
        {{-4, -2}, u"Andamento: in crescita"},
        {{7}, u"Andamento: stabile"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sparkTrend(c.values), QString::fromUtf16(c.trend)) << c.values.size();
}

// The key combinations that switch tabs, on each platform: on macOS Qt calls the Command key
// Control and the Control key Meta.
struct TabKeyCase
{
    const char *what;
    Platform platform;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    // Both tabs count from 0, while the digit keys count from 1: Alt+4 leads to tab 3. Where
    // `from` and `to` are equal, the combination must do nothing.
    int from;
    int to;
};

TEST(TabKeys, SwitchTabsFromAnywhereInTheWindow)
{
    // Qt reports Shift+Tab as Key_Backtab, with the Shift modifier still set, so the backward
    // cases use that key. Going on from tab 5 leads to 0, and back from 0 to 5.
    const TabKeyCase cases[] = {
        {"Alt+4 on Linux", Platform::Linux, Qt::AltModifier, Qt::Key_4, 0, 3},
        {"Alt+1 on Linux", Platform::Linux, Qt::AltModifier, Qt::Key_1, 2, 0},
        {"Ctrl+Tab on Linux", Platform::Linux, Qt::ControlModifier, Qt::Key_Tab, 1, 2},
        {"Ctrl+Tab wraps", Platform::Linux, Qt::ControlModifier, Qt::Key_Tab, 5, 0},
        {"Ctrl+Shift+Tab", Platform::Linux, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab, 1, 0},
        {"Ctrl+Shift+Tab wraps", Platform::Linux, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab, 0, 5},
        {"Ctrl+PgDown", Platform::Linux, Qt::ControlModifier, Qt::Key_PageDown, 3, 4},
        {"Ctrl+PgUp", Platform::Linux, Qt::ControlModifier, Qt::Key_PageUp, 3, 2},
        {"Ctrl+2 is no switch on Linux", Platform::Linux, Qt::ControlModifier, Qt::Key_2, 0, 0},
        {"Cmd+6 on macOS", Platform::Mac, Qt::ControlModifier, Qt::Key_6, 0, 5},
        {"Alt+6 is no switch on macOS", Platform::Mac, Qt::AltModifier, Qt::Key_6, 0, 0},
        {"Control+Tab on macOS", Platform::Mac, Qt::MetaModifier, Qt::Key_Tab, 4, 5},
        {"Control+PgUp on macOS", Platform::Mac, Qt::MetaModifier, Qt::Key_PageUp, 4, 3},
    };
    for (const TabKeyCase &c : cases) {
        // The "Pulizia" tab scans a home: an empty one here, with no tools to find.
        QTemporaryDir userHome;
        test::ToolRoot tools;
        test::Environment environment;
        environment.set("HOME", userHome.path());
        environment.unset("XDG_DATA_HOME");
        environment.unset("XDG_CACHE_HOME");
        environment.set("XDG_CONFIG_HOME", userHome.filePath(QStringLiteral(".config")));
        // A new window for each case: the platform decides which combinations count, and it is set
        // before show().
        test::HomeFixture fixture;
        fixture.runner = Runner(tools.path());
        fixture.platform = c.platform;
        fixture.probe->next = [] { return std::make_shared<const Reading>(test::quietMachine(test::manyGroups(3))); };
        HomeScreen &home = fixture.show();
        home.activateWindow();
        ASSERT_TRUE(test::waitUntil([&home] { return QApplication::activeWindow() == &home; })) << c.what;
        home.selectTab(Tab(c.from));
        // A real key press goes to the focused widget, or to the window if nothing has the focus.
        // Sending it there checks that the combination works wherever the focus happens to be.
        QWidget *target = home.focusWidget() ? home.focusWidget() : &home;
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_EQ(home.tab(), Tab(c.to)) << c.what;
        // The screen and the bar each report a selected tab, and the two must agree.
        EXPECT_EQ(home.tabs()->selected(), c.to) << c.what;
    }
}

// An arrow key pressed on the bar alone, without a home screen around it.
struct ArrowCase
{
    int from;
    Qt::Key key;
    int to;
};

TEST(TabKeys, ArrowsHomeAndEndMoveTheSelectionOfTheFocusedBar)
{
    // Unlike Ctrl+Tab, the arrows stop at the ends: Right on tab 5 stays at 5 and Left on 0 stays
    // at 0. Up has no meaning in a horizontal bar and leaves tab 2 selected.
    const ArrowCase cases[] = {
        {2, Qt::Key_Right, 3}, {5, Qt::Key_Right, 5}, {2, Qt::Key_Left, 1}, {0, Qt::Key_Left, 0},
        {3, Qt::Key_Home, 0},  {1, Qt::Key_End, 5},   {2, Qt::Key_Up, 2},
    };
    for (const ArrowCase &c : cases) {
        Tabs tabs({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"),
                   QStringLiteral("F")});
        // Takes the part of the screen around the bar: the index that the bar announces is handed
        // back to it as the selection.
        QObject::connect(&tabs, &Tabs::onSelect, &tabs, &Tabs::setSelected);
        tabs.setSelected(c.from);
        QTest::keyClick(&tabs, c.key);
        EXPECT_EQ(tabs.selected(), c.to) << c.from << " " << c.key;
    }
}

// The opened popup menu, once it is up; answered from inside the menu's own event loop.
void whenMenuOpens(std::function<void(QMenu *)> act)
{
    // Call this before the key that opens the menu: that key press returns only when the menu has
    // closed, so `act` has to close it or the test hangs. The timer is on the heap because it must
    // outlive this function, and it looks for the menu every 10 ms.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
            // Stopped before `act`, whose key presses may let events run and would otherwise start
            // it a second time. deleteLater() is needed because the timer is still inside its own
            // signal.
            timer->stop();
            timer->deleteLater();
            act(menu);
        }
    });
    timer->start();
}

TEST_F(Access, KeyboardAloneReachesEveryTabAndClosesAnAppFromItsRow)
{
    HomeScreen &home = show();
    QStringList asked;
    // Records the question and answers no, so the test sees what would be asked and no app is
    // closed.
    home.monitor().actions().setConfirm([&asked](QString title, QString, QString label) -> QCoro::Task<bool> {
        asked.append(title + QStringLiteral(" / ") + label);
        co_return false;
    });

    // From a window with nothing focused, Tab reaches the tab bar first; the arrows walk through
    // every tab.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    QTest::keyClick(&home, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), home.tabs());
    for (int tab = 1; tab < 6; ++tab) {
        QTest::keyClick(home.tabs(), Qt::Key_Right);
        EXPECT_EQ(home.tab(), Tab(tab));
    }
    QTest::keyClick(home.tabs(), Qt::Key_Home);
    EXPECT_EQ(home.tab(), Tab::overview);
    QTest::keyClick(home.tabs(), Qt::Key_Right);
    ASSERT_EQ(home.tab(), Tab::ram);

    // The next Tab is the first row's "…"; Enter opens its menu and the first entry closes the app.
    QTest::keyClick(home.tabs(), Qt::Key_Tab);
    // body() is the page of the selected tab, so the cast gives null if the key presses above did
    // not end on the RAM tab.
    auto *ram = qobject_cast<RamTab *>(home.body());
    ASSERT_NE(ram, nullptr);
    AppRow *first = ram->rows()->rows().first();
    ASSERT_EQ(QApplication::focusWidget(), first->menuButton());
    // A menu opened by key has no current entry at first: Down moves to the first one and Return
    // triggers it.
    whenMenuOpens([](QMenu *menu) {
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(first->menuButton(), Qt::Key_Return);
    // Exactly one question, made of the dialog's title and the label of its confirming button.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Chiudere Xcode? / Chiudi")});
    // The window's focus is back on the row's button (offscreen, the closed menu stays the active
    // window, so the window's own focus widget is what counts).
    EXPECT_EQ(home.focusWidget(), first->menuButton());
}

TEST_F(Access, RowMenuOpensWithEnterSpaceOrTheMenuKeyAndEscapeClosesIt)
{
    HomeScreen &home = show();
    select(1);
    QToolButton *button = qobject_cast<RamTab *>(home.body())->rows()->rows().first()->menuButton();
    // Return is the main key and Enter the one on the keypad; Qt tells them apart, so both are
    // tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Menu}) {
        button->setFocus(Qt::TabFocusReason);
        QStringList entries;
        whenMenuOpens([&entries](QMenu *menu) {
            for (const QAction *action : menu->actions()) {
                // Separators are actions without text. Leaving them out makes the count of 4 a
                // count of real entries.
                if (!action->text().isEmpty())
                    entries.append(action->text());
            }
            // Ends the menu's event loop; only then does the key press below return.
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QTest::keyClick(button, key);
        EXPECT_EQ(entries.size(), 4) << key;
        // The menu must be gone before the next round, or its timer would answer the old one.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << key;
    }
}

TEST_F(Access, FocusedRowKeepsTheFocusAcrossARefresh)
{
    fixture.platform = Platform::Linux;
    // The probe holds a reference to this list, so a change made here shows up with the next
    // refresh.
    QList<Group> groups = test::manyGroups(4);
    fixture.probe->next = [&groups] { return std::make_shared<const Reading>(test::quietMachine(groups)); };
    HomeScreen &home = fixture.show();
    home.activateWindow();
    ASSERT_TRUE(test::waitUntil([&home] { return QApplication::activeWindow() == &home; }));
    home.selectTab(Tab::ram);
    RowList *rows = qobject_cast<RamTab *>(home.body())->rows();
    rows->rows()[2]->menuButton()->setFocus(Qt::TabFocusReason);

    // "App 3" grows to the top: the focus follows it.
    groups[2].mem = 10 * GiB;
    // The list is sorted by hand, largest first, so that the reading already has the new order:
    // "App 3" moves from index 2 to 0. A stable sort keeps apps with equal memory in their places.
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) { return a.mem > b.mem; });
    fixture.refresh();
    EXPECT_EQ(QApplication::focusWidget(), rows->rows()[0]->menuButton());
    EXPECT_EQ(rows->groups()[0].name, QStringLiteral("App 3"));

    // A refresh that keeps the order keeps it where it is.
    fixture.refresh();
    EXPECT_EQ(QApplication::focusWidget(), rows->rows()[0]->menuButton());

    // "App 3" ends: the focus stays at its place, on the app now there.
    groups.removeFirst();
    fixture.refresh();
    // The focus followed the app while it was running; now that it has gone, the position decides,
    // and row 0 belongs to another app.
    EXPECT_EQ(QApplication::focusWidget(), rows->rows()[0]->menuButton());

    // The last row's app ends and its row goes: the focus moves to the new last row.
    rows->rows()[2]->menuButton()->setFocus(Qt::TabFocusReason);
    // Three apps become two, so index 2 no longer exists and the focus must step back to index 1.
    groups.removeLast();
    fixture.refresh();
    EXPECT_EQ(QApplication::focusWidget(), rows->rows()[1]->menuButton());
}

TEST_F(Access, LeavingATabByKeyKeepsTheFocusOnTheTabBar)
{
    HomeScreen &home = show();
    select(1);
    qobject_cast<RamTab *>(home.body())->rows()->rows().first()->menuButton()->setFocus(Qt::TabFocusReason);
    // The focused button belongs to the page that this key leaves. The focus must land on the bar,
    // or keyboard users would have to start again from nowhere.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(home.tab(), Tab::cpu);
    EXPECT_EQ(QApplication::focusWidget(), home.tabs());
}

TEST_F(Access, TabOrderFollowsThePage)
{
    HomeScreen &home = show();
    select(3);
    home.tabs()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> order;
    // Collects the focused widgets from the bar round to the bar again. The list is empty only in
    // the first pass, which lets the loop start on the bar itself; the limit of 40 ends it if the
    // focus is caught somewhere.
    for (int i = 0; i < 40 && (order.isEmpty() || QApplication::focusWidget() != home.tabs()); ++i) {
        order.append(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), home.tabs()) << "Tab never came back to the tab bar";
    // Top to bottom, the maker's mark last.
    for (qsizetype i = 1; i < order.size(); ++i) {
        // The widgets have different parents, so their top edges are mapped to the window before
        // they are compared. Equal heights pass, as controls may stand side by side.
        const int above = order[i - 1]->mapTo(&home, QPoint(0, 0)).y();
        const int below = order[i]->mapTo(&home, QPoint(0, 0)).y();
        EXPECT_LE(above, below) << order[i - 1]->metaObject()->className() << " before " << order[i]->metaObject()->className();
    }
    EXPECT_NE(qobject_cast<BrenvaldFooter *>(order.last()), nullptr) << order.last()->metaObject()->className();
}

TEST_F(Access, EnterAndSpacePressButtonsAndTickBoxes)
{
    HomeScreen &home = show();
    select(4);
    auto *tick = home.section(Tab::cleanup)->findChild<QAbstractButton *>(QStringLiteral("cleanupTick"));
    ASSERT_NE(tick, nullptr);
    tick->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        const bool before = tick->isChecked();
        // The keypad's Enter comes with KeypadModifier, as from a real keyboard. Each key flips
        // the box, so the result is compared with the state just before it and not with a fixed
        // value.
        QTest::keyClick(tick, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_NE(tick->isChecked(), before) << key;
    }

    // The switch of a startup item asks first; Escape answers no.
    select(5);
    auto *startup = qobject_cast<StartupSection *>(home.section(Tab::startup));
    // The single autostart entry written by the constructor.
    ASSERT_EQ(startup->rows().size(), 1);
    QPushButton *toggle = startup->rows()[0]->switchButton();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        toggle->setFocus(Qt::TabFocusReason);
        // Unlike a menu, the dialog does not hold up this call: it is still open when the next
        // line looks for it.
        QTest::keyClick(toggle, key);
        ConfirmDialog *dialog = test::openDialog(&home);
        ASSERT_NE(dialog, nullptr) << key;
        EXPECT_EQ(dialog->titleText()->text(), QStringLiteral("Disattivare Syncthing?"));
        // The focus must first arrive on the cancel button, which makes "no" the answer of a hasty
        // Enter.
        ASSERT_TRUE(test::waitUntil([dialog] { return QApplication::focusWidget() == dialog->cancelButton(); }));
        QTest::keyClick(dialog->cancelButton(), Qt::Key_Escape);
        // Waits until the dialog object is gone, so that the second round cannot find the first
        // round's dialog.
        EXPECT_TRUE(test::waitUntil([&home] { return !home.findChild<ConfirmDialog *>(); })) << key;
    }
}

// Pictures of the focus ring where the keyboard puts it: the tab bar, a row's "…", the
// confirmation's safe answer, a check box and a text button.
TEST_F(Access, FocusRingPictures)
{
    HomeScreen &home = show();
    select(1);
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    QTest::keyClick(&home, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), home.tabs());
    test::savePng(home.page(), QStringLiteral("focus-tabs"));
    QTest::keyClick(home.tabs(), Qt::Key_Tab);
    test::savePng(home.page(), QStringLiteral("focus-row"));

    select(4);
    auto *tick = home.section(Tab::cleanup)->findChild<QWidget *>(QStringLiteral("cleanupTick"));
    ASSERT_NE(tick, nullptr);
    tick->setFocus(Qt::TabFocusReason);
    // Space changes the box, then Tab moves the focus on before the picture is taken.
    QTest::keyClick(tick, Qt::Key_Space);
    QTest::keyClick(tick, Qt::Key_Tab);
    test::savePng(home.section(Tab::cleanup), QStringLiteral("focus-cleanup"));

    // Becomes null by itself if the dialog is deleted after closing, which the last wait of this
    // test relies on.
    QPointer<ConfirmDialog> dialog;
    // Shows the real dialog over the home screen, where other tests put a recorder in its place.
    // It must be set before the menu entry is triggered.
    home.monitor().actions().setConfirm([&home, &dialog](QString title, QString text, QString label) -> QCoro::Task<bool> {
        return askToConfirm(&home, std::move(title), std::move(text), std::move(label));
    });
    select(1);
    QToolButton *menu = qobject_cast<RamTab *>(home.body())->rows()->rows().first()->menuButton();
    menu->setFocus(Qt::TabFocusReason);
    whenMenuOpens([](QMenu *opened) {
        QTest::keyClick(opened, Qt::Key_Down);
        QTest::keyClick(opened, Qt::Key_Return);
    });
    QTest::keyClick(menu, Qt::Key_Space);
    dialog = test::openDialog(&home);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(test::waitUntil([&dialog] { return QApplication::focusWidget() == dialog->cancelButton(); }));
    // Away and back again, so that the cancel button has its focus from the keyboard, the
    // condition for the ring. The ring has to move with the focus and leave the confirming button.
    QTest::keyClick(dialog->cancelButton(), Qt::Key_Tab);
    QTest::keyClick(dialog->confirmButton(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), dialog->cancelButton());
    EXPECT_TRUE(dialog->cancelButton()->property("focusRing").toBool());
    EXPECT_FALSE(dialog->confirmButton()->property("focusRing").toBool());
    test::savePng(dialog, QStringLiteral("focus-dialog"));
    // Answers no, so the picture is taken without closing an app.
    QTest::keyClick(dialog->cancelButton(), Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&dialog] { return !dialog || !dialog->isVisible(); }));
}

// A button the mouse gave the focus to shows no ring until the keyboard moves the focus.
TEST_F(Access, FocusRingOnlyAfterTheKeyboard)
{
    HomeScreen &home = show();
    select(3);
    QPushButton *add = qobject_cast<DiskTab *>(home.body())->addButton();
    add->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(add->property("focusRing").toBool());
    // The second key goes to whatever widget the first one reached, and leads back to the same
    // button, this time by keyboard.
    QTest::keyClick(add, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), add);
    EXPECT_TRUE(add->property("focusRing").toBool());
}

TEST_F(Access, EscapeClosesTheMessage)
{
    HomeScreen &home = show();
    select(1);
    showToast(&home, QStringLiteral("Non è riuscito: prova"));
    auto *toast = home.findChild<Toast *>();
    ASSERT_NE(toast, nullptr);
    ASSERT_TRUE(toast->isVisible());
    // The focus is put on a row and not on the message: Escape must close the message from
    // wherever the user is.
    qobject_cast<RamTab *>(home.body())->rows()->rows().first()->menuButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(toast->isVisible());
}

} // namespace
} // namespace zoradoza
