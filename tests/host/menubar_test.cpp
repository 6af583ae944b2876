/*
 * Tests the menu bar item from the decoding of a channel call to the menu and icon the user sees.
 * `menuBarAction` turns a method name and loose arguments into an update, a hide or nothing, and
 * `MenuBar::handle` carries out the result on a tray item made by the factory it was given.
 * `Trays` supplies that factory, so a test can count the items made or act as a desktop without a
 * tray. Menus are compared as lists of `Row`, and the severity is read back from one pixel of the
 * icon. The later tests send calls through the method channel itself, and trigger the Open and
 * Quit actions.
 */
#include "host/menubar.h"

#include "app/monitor/menubarchannel.h"
#include "tests/support/async.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

const QColor green(0x30, 0xD1, 0x58);
const QColor yellow(0xFF, 0xD6, 0x0A);
const QColor red(0xFF, 0x45, 0x3A);

// Substitute tray: counts the items it makes; `available` false is a desktop without a tray.
struct Trays
{
    int created = 0;
    bool available = true;
    // The returned function holds a pointer to this object, so `Trays` must stay at its address
    // and outlive every `MenuBar` that uses the factory.
    StatusItemFactory factory()
    {
        return [this](QObject *parent) -> QSystemTrayIcon * {
            if (!available)
                return nullptr;
            ++created;
            // The item belongs to the parent that is passed in; `Trays` counts it but keeps no
            // pointer to it.
            return new QSystemTrayIcon(parent);
        };
    }
};

// A menu row as the user sees it.
struct Row
{
    QString text;
    bool enabled = false;
    bool separator = false;
    QKeySequence shortcut;
    // Compares all four fields, so a row that is enabled by mistake or carries an extra shortcut
    // fails as surely as one with the wrong text.
    friend bool operator==(const Row &, const Row &) = default;
};

// GoogleTest finds this overload by the argument's type and uses it in failure messages, which
// would otherwise show the row as raw bytes.
void PrintTo(const Row &row, std::ostream *os)
{
    *os << (row.separator ? "----" : row.text.toStdString()) << (row.enabled ? " (on)" : " (off)") << ' '
        << row.shortcut.toString().toStdString();
}

// The text a menu draws: a lone '&' marks a mnemonic and is not drawn, "&&" draws one '&'.
QString drawn(const QString &text)
{
    // For example "R&&D" gives "R&D", while "R&D" gives "RD". Comparing this form rather than the
    // action's raw text shows whether a name was escaped before it went into the menu.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            // The bounds check covers an '&' at the very end, which has no partner and is dropped.
            // When a pair is found the extra step skips its second half, so "&&&&" gives two
            // characters and not three.
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

QList<Row> rows(const QMenu *menu)
{
    QList<Row> out;
    for (const QAction *action : menu->actions()) {
        // A separator row keeps only its enabled state; leaving text and shortcut empty makes it
        // equal to the separator that `withFixedRows` appends.
        if (action->isSeparator())
            out.append({.enabled = action->isEnabled(), .separator = true});
        else
            out.append({.text = drawn(action->text()), .enabled = action->isEnabled(), .shortcut = action->shortcut()});
    }
    return out;
}

// Appends the rows that end every menu, so a test lists just the title and the lines. Those need
// nothing but a text, because `enabled` defaults to false and they are expected to be disabled.
QList<Row> withFixedRows(QList<Row> head)
{
    // A QAction is enabled unless told otherwise, and that holds for separators too, hence true
    // here.
    head.append({.enabled = true, .separator = true});
    head.append({.text = QStringLiteral("Apri Zoradoza"), .enabled = true, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_O)});
    head.append({.text = QStringLiteral("Esci da Zoradoza"), .enabled = true, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Q)});
    return head;
}

// Packs the lines as a list of QVariant, not as a QStringList; the decoding cases use both shapes.
// Severity is a QVariant so that a caller can pass a value of any type.
QVariantMap updateArguments(const QVariant &severity, const QString &title, const QStringList &lines)
{
    QVariantList lineValues;
    for (const QString &line : lines)
        lineValues.append(line);
    return {{QStringLiteral("severity"), severity}, {QStringLiteral("title"), title}, {QStringLiteral("lines"), lineValues}};
}

// Reads one pixel that lies inside the severity dot and away from the bars, so the result is the
// dot's plain colour without a blended edge. The item must exist; callers check `hasStatusItem`
// first or have just sent an update.
QColor dotOf(const QSystemTrayIcon *item)
{
    // Inside the dot at 2x: (15, 2.5) units.
    return item->icon().pixmap(QSize(36, 36)).toImage().pixelColor(30, 5);
}

// ---- decoding a channel call ----

struct ActionCase
{
    const char *name;
    QString method;
    QVariant arguments;
    // Holds std::monostate when the call must be ignored.
    MenuBarAction expected;
};

void PrintTo(const ActionCase &row, std::ostream *os)
{
    *os << row.name;
}

// Lets a case write its arguments as a short literal list. The keys go through fromLatin1, so they
// must be plain Latin-1 text, and a repeated key keeps its last value.
QVariantMap map(std::initializer_list<std::pair<const char *, QVariant>> entries)
{
    QVariantMap out;
    for (const auto &[key, value] : entries)
        out.insert(QString::fromLatin1(key), value);
    return out;
}

class MenuBarActionTest : public ::testing::TestWithParam<ActionCase>
{
};

TEST_P(MenuBarActionTest, DecodesTheCall)
{
    const ActionCase &row = GetParam();
    const MenuBarAction action = menuBarAction(row.method, row.arguments);
    // Stops here when the kinds differ, because std::get below would throw on the wrong
    // alternative. For a hide or an ignored call the kind is all there is to compare.
    ASSERT_EQ(action.index(), row.expected.index());
    if (const auto *update = std::get_if<MenuBarUpdate>(&row.expected)) {
        const auto &got = std::get<MenuBarUpdate>(action);
        EXPECT_EQ(got.severity, update->severity);
        EXPECT_EQ(got.title, update->title);
        EXPECT_EQ(got.lines, update->lines);
    }
}

const QStringList twoLines{QStringLiteral("Chrome · 3,1 GB"), QStringLiteral("Docker · 2,0 GB")};

INSTANTIATE_TEST_SUITE_P(
    Calls, MenuBarActionTest,
    ::testing::Values(
        ActionCase{"full", QStringLiteral("update"),
                   map({{"severity", 1}, {"title", QStringLiteral("Memoria piena")}, {"lines", QVariant(twoLines)}}),
                   MenuBarUpdate{.severity = 1, .title = QStringLiteral("Memoria piena"), .lines = twoLines}},
        ActionCase{"linesAsVariantList", QStringLiteral("update"),
                   updateArguments(2, QStringLiteral("t"), twoLines),
                   MenuBarUpdate{.severity = 2, .title = QStringLiteral("t"), .lines = twoLines}},
        ActionCase{"severityAboveRange", QStringLiteral("update"), map({{"severity", 5}}), MenuBarUpdate{.severity = 2}},
        ActionCase{"severityBelowRange", QStringLiteral("update"), map({{"severity", -3}}), MenuBarUpdate{.severity = 0}},
        ActionCase{"severityHugeWide", QStringLiteral("update"), map({{"severity", qlonglong(1) << 40}}),
                   MenuBarUpdate{.severity = 2}},
        ActionCase{"severityHugeNegativeWide", QStringLiteral("update"), map({{"severity", -(qlonglong(1) << 40)}}),
                   MenuBarUpdate{.severity = 0}},
        ActionCase{"severityWideInteger", QStringLiteral("update"), map({{"severity", qlonglong(1)}}),
                   MenuBarUpdate{.severity = 1}},
        ActionCase{"severityUnsignedHuge", QStringLiteral("update"), map({{"severity", ~qulonglong(0)}}),
                   MenuBarUpdate{.severity = 2}},
        ActionCase{"severityText", QStringLiteral("update"), map({{"severity", QStringLiteral("1")}}),
                   MenuBarUpdate{.severity = 0}},
        ActionCase{"severityFraction", QStringLiteral("update"), map({{"severity", 1.0}}), MenuBarUpdate{.severity = 0}},
        ActionCase{"severityBoolean", QStringLiteral("update"), map({{"severity", true}}), MenuBarUpdate{.severity = 0}},
        ActionCase{"emptyMap", QStringLiteral("update"), QVariantMap(), MenuBarUpdate{}},
        // Each key falls back on its own; the others are still used.
        ActionCase{"titleMistyped", QStringLiteral("update"),
                   map({{"severity", 1}, {"title", 7}, {"lines", QVariant(twoLines)}}),
                   MenuBarUpdate{.severity = 1, .lines = twoLines}},
        ActionCase{"linesNotAList", QStringLiteral("update"),
                   map({{"title", QStringLiteral("t")}, {"lines", QStringLiteral("Chrome")}}),
                   MenuBarUpdate{.title = QStringLiteral("t")}},
        ActionCase{"linesWithANonString", QStringLiteral("update"),
                   map({{"severity", 2}, {"lines", QVariantList{QStringLiteral("Chrome"), 3}}}),
                   MenuBarUpdate{.severity = 2}},
        ActionCase{"hashArguments", QStringLiteral("update"),
                   QVariantHash{{QStringLiteral("severity"), 1}, {QStringLiteral("title"), QStringLiteral("t")}},
                   MenuBarUpdate{.severity = 1, .title = QStringLiteral("t")}},
        ActionCase{"argumentsMissing", QStringLiteral("update"), QVariant(), std::monostate{}},
        ActionCase{"argumentsAList", QStringLiteral("update"), QVariantList{1, QStringLiteral("t")}, std::monostate{}},
        ActionCase{"argumentsAString", QStringLiteral("update"), QStringLiteral("severity"), std::monostate{}},
        ActionCase{"hide", QStringLiteral("hide"), QVariant(), MenuBarHide{}},
        ActionCase{"hideWithArguments", QStringLiteral("hide"), map({{"severity", 2}}), MenuBarHide{}},
        ActionCase{"otherMethod", QStringLiteral("show"), map({{"severity", 2}}), std::monostate{}},
        ActionCase{"methodCaseMatters", QStringLiteral("Update"), map({{"severity", 2}}), std::monostate{}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the icon ----

struct PixelCase
{
    // Pixel coordinates in the 36-pixel image, twice the drawing units: x 21 is unit 10.5.
    int x;
    int y;
    int alpha; // expected, out of 255
};

TEST(StatusImage, DrawsTheBarsAtTheirPlacesAndOpacities)
{
    // At 36 pixels one unit is two pixels.
    const PixelCase pixels[] = {
        {.x = 21, .y = 18, .alpha = 255}, // middle of the tall third bar
        {.x = 21, .y = 5, .alpha = 255},  // third bar near its top (y 2)
        {.x = 21, .y = 3, .alpha = 0},    // above the third bar
        {.x = 5, .y = 26, .alpha = 115},  // first bar, 0.45
        {.x = 5, .y = 18, .alpha = 0},    // above the first bar (top at 10)
        {.x = 13, .y = 23, .alpha = 115}, // second bar
        {.x = 29, .y = 25, .alpha = 115}, // fourth bar
        {.x = 29, .y = 16, .alpha = 0},   // between the dot and the fourth bar (top at 9)
        {.x = 21, .y = 32, .alpha = 0},   // every bar ends at 16
        {.x = 9, .y = 28, .alpha = 0},    // gap between first and second bar
        {.x = 17, .y = 28, .alpha = 0},   // gap between second and third bar
    };
    // Severity 0 with black ink. The samples avoid the dot, so each expected alpha comes from a
    // bar or from the empty background: 0.45 of 255 is 114.75, hence 115.
    const QImage image = statusImage(0, Qt::black, 36);
    ASSERT_EQ(image.size(), QSize(36, 36));
    for (const PixelCase &p : pixels) {
        const QColor pixel = image.pixelColor(p.x, p.y);
        // The tolerance of 3 leaves room for rounding when a part-transparent bar is stored and
        // read back.
        EXPECT_NEAR(pixel.alpha(), p.alpha, 3) << "at " << p.x << ',' << p.y;
        if (p.alpha > 0) {
            // Colour is checked just where something is drawn, since a fully transparent pixel has
            // no meaningful colour. The mask removes the alpha byte, which was compared above.
            EXPECT_EQ(pixel.rgb() & 0xFFFFFF, 0u) << "at " << p.x << ',' << p.y;
        }
    }
}

TEST(StatusImage, BarsTakeTheGivenInkAndTheDotTheSeverityColour)
{
    // White ink with severity 2 separates the two colour sources: the bar must follow the ink and
    // the dot must not.
    const QImage image = statusImage(2, Qt::white, 36);
    EXPECT_EQ(image.pixelColor(21, 18), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(30, 5), red);

    // A picture of the three states on a light and a dark panel, to look at.
    QImage sheet(3 * 80, 2 * 80, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    for (int panel = 0; panel < 2; ++panel) {
        const QColor background = panel ? QColor(0x2B, 0x2B, 0x2B) : QColor(0xF2, 0xF2, 0xF2);
        painter.fillRect(0, panel * 80, sheet.width(), 80, background);
        // Each 72-pixel icon sits in an 80-pixel cell with a margin of 4, for example severity 2
        // on the dark panel at (164, 84). The ink is white on dark and black on light.
        for (int severity = 0; severity < 3; ++severity)
            painter.drawImage(severity * 80 + 4, panel * 80 + 4, statusImage(severity, panel ? Qt::white : Qt::black, 72));
    }
    // Painting has to end before the image is saved, as the painter is still active on it until
    // then.
    painter.end();
    // The sheet is compared with nothing; the test asks only that the folder can be made and the
    // file written.
    const QString folder = QStringLiteral(ZORADOZA_TEST_OUTPUT "/host");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/status-icons.png")));
}

// ---- the status item ----

struct MenuBarTest : ::testing::Test
{
    // Declared before `menuBar` because its factory points here. Members are destroyed in reverse
    // order, so the menu bar goes first, while the window and the counter still exist.
    Trays trays;
    QWidget window;
    MenuBar menuBar{trays.factory()};
    MenuBarTest() { menuBar.attach(&window); }
};

struct DotCase
{
    const char *name;
    QVariantMap arguments;
    QColor dot;
};

void PrintTo(const DotCase &row, std::ostream *os)
{
    *os << row.name;
}

// Joins the ready-made menu bar of `MenuBarTest` with a parameter, which plain TestWithParam could
// not do because it brings its own base fixture.
class MenuBarDotTest : public MenuBarTest, public ::testing::WithParamInterface<DotCase>
{
};

TEST_P(MenuBarDotTest, ColoursTheDotBySeverity)
{
    menuBar.handle(QStringLiteral("update"), GetParam().arguments);
    ASSERT_TRUE(menuBar.hasStatusItem());
    EXPECT_EQ(dotOf(menuBar.statusItem()), GetParam().dot);
}

// Repeats the clamping and the fallback to 0 at the level of the icon, so a decoded severity that
// never reached the drawing would show. Severity 5 gives red, -3 gives green, and the text "2"
// gives green as well because it is not an integer.
INSTANTIATE_TEST_SUITE_P(
    Severities, MenuBarDotTest,
    ::testing::Values(DotCase{"ok", map({{"severity", 0}}), green}, DotCase{"warn", map({{"severity", 1}}), yellow},
                      DotCase{"bad", map({{"severity", 2}}), red}, DotCase{"five", map({{"severity", 5}}), red},
                      DotCase{"minusThree", map({{"severity", -3}}), green},
                      DotCase{"notAnInteger", map({{"severity", QStringLiteral("2")}}), green},
                      DotCase{"missing", map({{"title", QStringLiteral("t")}}), green}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MenuBarTest, NoLinesGiveTitleSeparatorOpenAndQuit)
{
    menuBar.handle(QStringLiteral("update"), map({{"severity", 1}, {"title", QStringLiteral("Processore sotto sforzo")}}));
    ASSERT_TRUE(menuBar.hasStatusItem());
    // The tray item must use the very menu that `menu()` returns; otherwise the row checks would
    // look at a menu the user never opens.
    EXPECT_EQ(menuBar.statusItem()->contextMenu(), menuBar.menu());
    EXPECT_EQ(rows(menuBar.menu()), withFixedRows({{.text = QStringLiteral("Processore sotto sforzo")}}));
}

TEST_F(MenuBarTest, EmptyTitleStillHasItsRow)
{
    // An empty map is still a valid update, unlike arguments that are no map: it creates the item
    // with severity 0, an empty title and no lines.
    menuBar.handle(QStringLiteral("update"), QVariantMap());
    EXPECT_EQ(rows(menuBar.menu()), withFixedRows({{.text = QString()}}));
}

TEST_F(MenuBarTest, LinesFollowTheTitleDisabledAndInOrder)
{
    menuBar.handle(QStringLiteral("update"),
                   updateArguments(2, QStringLiteral("Memoria piena"),
                                   {QStringLiteral("Chrome · 3,1 GB"), QStringLiteral("Xcode · 2,4 GB"),
                                    QStringLiteral("Docker · 1,0 GB")}));
    EXPECT_EQ(rows(menuBar.menu()), withFixedRows({{.text = QStringLiteral("Memoria piena")},
                                                   {.text = QStringLiteral("Chrome · 3,1 GB")},
                                                   {.text = QStringLiteral("Xcode · 2,4 GB")},
                                                   {.text = QStringLiteral("Docker · 1,0 GB")}}));
}

TEST_F(MenuBarTest, NamesAreShownAsTheyAre)
{
    // To be drawn unchanged, each '&' must be doubled in the action's text: "R&D" is stored as
    // "R&&D", and the "&&" in the second name as four of them.
    menuBar.handle(QStringLiteral("update"),
                   updateArguments(0, QStringLiteral("R&D"), {QStringLiteral("Tom & Jerry && co · 1,0 GB")}));
    EXPECT_EQ(rows(menuBar.menu()),
              withFixedRows({{.text = QStringLiteral("R&D")}, {.text = QStringLiteral("Tom & Jerry && co · 1,0 GB")}}));
}

TEST_F(MenuBarTest, ATabInANameDoesNotBecomeAShortcut)
{
    // QMenu shows what follows a tab in an action's text in the shortcut column, so a process name
    // with a tab could pass for a key binding. The tab must therefore be gone from the stored
    // text.
    menuBar.handle(QStringLiteral("update"), updateArguments(0, QStringLiteral("t"), {QStringLiteral("a\tCtrl+X")}));
    // Index 0 is the title, so the first line is at 1.
    const QAction *line = menuBar.menu()->actions().at(1);
    EXPECT_TRUE(line->shortcut().isEmpty());
    EXPECT_FALSE(line->text().contains(u'\t'));
}

TEST_F(MenuBarTest, ArgumentsThatAreNoMapCreateNothing)
{
    // An empty variant, a list and a string each go through the whole `handle` path; none of them
    // may reach the factory.
    for (const QVariant &arguments : {QVariant(), QVariant(QVariantList{1}), QVariant(QStringLiteral("x"))})
        menuBar.handle(QStringLiteral("update"), arguments);
    EXPECT_FALSE(menuBar.hasStatusItem());
    EXPECT_EQ(trays.created, 0);
}

TEST_F(MenuBarTest, ArgumentsThatAreNoMapLeaveTheShownItemAlone)
{
    menuBar.handle(QStringLiteral("update"), updateArguments(2, QStringLiteral("Disco quasi pieno"), {QStringLiteral("a")}));
    // Taken as values, not as pointers to actions, so the comparison holds even if a later call
    // rebuilt the menu.
    const QList<Row> before = rows(menuBar.menu());
    menuBar.handle(QStringLiteral("update"), QVariant());
    // Here the arguments are valid and the method is unknown, the reverse of the call before it.
    // Had it been applied, the dot would turn green and the title would become "x".
    menuBar.handle(QStringLiteral("refresh"), updateArguments(0, QStringLiteral("x"), {}));
    EXPECT_EQ(rows(menuBar.menu()), before);
    EXPECT_EQ(dotOf(menuBar.statusItem()), red);
    EXPECT_EQ(trays.created, 1);
}

TEST_F(MenuBarTest, HideWithoutAnItemChangesNothing)
{
    QSignalSpy changed(&menuBar, &MenuBar::statusItemChanged);
    // The answer to a hide is an invalid QVariant, and that must hold when there is nothing to
    // hide.
    EXPECT_FALSE(menuBar.handle(QStringLiteral("hide"), QVariant()).isValid());
    EXPECT_FALSE(menuBar.hasStatusItem());
    EXPECT_EQ(trays.created, 0);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(MenuBarTest, TwoUpdatesLeaveOneItemWithTheSecondMenu)
{
    menuBar.handle(QStringLiteral("update"),
                   updateArguments(2, QStringLiteral("Memoria piena"),
                                   {QStringLiteral("a · 1,0 GB"), QStringLiteral("b · 1,0 GB"), QStringLiteral("c · 1,0 GB")}));
    // A QPointer turns null if the item is deleted. A replacement item would then fail the
    // comparison below even if it were allocated at the old address, which a raw pointer could
    // miss.
    const QPointer<QSystemTrayIcon> first = menuBar.statusItem();
    menuBar.handle(QStringLiteral("update"), updateArguments(0, QStringLiteral("Tutto bene"), {QStringLiteral("d · 0,5 GB")}));
    EXPECT_EQ(trays.created, 1);
    EXPECT_EQ(menuBar.statusItem(), first.data());
    EXPECT_EQ(menuBar.statusItem()->contextMenu(), menuBar.menu());
    // The second menu is shorter than the first, so rows left over from the earlier update would
    // show up here.
    EXPECT_EQ(rows(menuBar.menu()),
              withFixedRows({{.text = QStringLiteral("Tutto bene")}, {.text = QStringLiteral("d · 0,5 GB")}}));
    EXPECT_EQ(dotOf(menuBar.statusItem()), green);
}

TEST_F(MenuBarTest, HideRemovesTheItemAndTheNextUpdateMakesANewOne)
{
    QSignalSpy changed(&menuBar, &MenuBar::statusItemChanged);
    menuBar.handle(QStringLiteral("update"), updateArguments(1, QStringLiteral("t"), {}));
    const QPointer<QSystemTrayIcon> first = menuBar.statusItem();
    menuBar.handle(QStringLiteral("hide"), QVariant());
    EXPECT_FALSE(menuBar.hasStatusItem());
    // The item must be gone as soon as `handle` returns. No event loop runs in between, so a
    // deletion put off with deleteLater would fail here.
    EXPECT_TRUE(first.isNull());
    menuBar.handle(QStringLiteral("update"), updateArguments(1, QStringLiteral("t"), {}));
    ASSERT_TRUE(menuBar.hasStatusItem());
    EXPECT_EQ(trays.created, 2);
    EXPECT_FALSE(menuBar.statusItem()->icon().isNull());
    EXPECT_EQ(dotOf(menuBar.statusItem()), yellow);
    // Checked before the entries are read, since `at` needs them to exist. The signal carries
    // whether an item is present, so show, hide and show again give true, false, true.
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(0).at(0).toBool(), true);
    EXPECT_EQ(changed.at(1).at(0).toBool(), false);
    EXPECT_EQ(changed.at(2).at(0).toBool(), true);
}

TEST_F(MenuBarTest, WithoutATrayThereIsNoItem)
{
    // The factory reads this flag at the moment of the call, so setting it after the fixture built
    // the menu bar still takes effect. It then returns null, and `handle` must leave both item and
    // menu unset.
    trays.available = false;
    menuBar.handle(QStringLiteral("update"), updateArguments(2, QStringLiteral("t"), {QStringLiteral("a")}));
    EXPECT_FALSE(menuBar.hasStatusItem());
    EXPECT_EQ(menuBar.menu(), nullptr);
}

TEST_F(MenuBarTest, TheAppLibrarySenderReachesTheItemOverTheChannel)
{
    // Nothing here hands `menuBar` to the sender, so the call can arrive only over the channel.
    // This ties the sender's argument format to what the decoder accepts, including Severity::warn
    // arriving as the yellow state.
    updateMenuBar(Severity::warn, QStringLiteral("Processore sotto sforzo"), {QStringLiteral("node · 1,2 GB")});
    ASSERT_TRUE(menuBar.hasStatusItem());
    EXPECT_EQ(dotOf(menuBar.statusItem()), yellow);
    EXPECT_EQ(rows(menuBar.menu()), withFixedRows({{.text = QStringLiteral("Processore sotto sforzo")},
                                                   {.text = QStringLiteral("node · 1,2 GB")}}));
    // Every method is answered; unknown ones change nothing.
    EXPECT_TRUE(MethodChannel(menuBarChannel.toString()).invoke(QStringLiteral("blink"), QVariant()));
    EXPECT_TRUE(menuBar.hasStatusItem());
    EXPECT_TRUE(MethodChannel(menuBarChannel.toString()).invoke(QStringLiteral("hide"), QVariant()));
    EXPECT_FALSE(menuBar.hasStatusItem());
}

TEST(MenuBarChannel, CallsAfterTheItemIsGoneChangeNothing)
{
    Trays trays;
    {
        MenuBar menuBar(trays.factory());
        // Attached without a window: the channel is what matters here. The inner scope then
        // destroys the menu bar while `trays` lives on, so its counter can still be read.
        menuBar.attach(nullptr);
    }
    // The call is still expected to be answered, but it must not reach the destroyed object or
    // make an item.
    EXPECT_TRUE(MethodChannel(menuBarChannel.toString())
                    .invoke(QStringLiteral("update"), updateArguments(1, QStringLiteral("t"), {})));
    EXPECT_EQ(trays.created, 0);
}

TEST_F(MenuBarTest, OpenBringsTheSameWindowBack)
{
    window.show();
    window.close();
    // Makes sure the window is really hidden first, so that its being visible at the end can only
    // come from the Open action.
    ASSERT_TRUE(window.isHidden());
    menuBar.handle(QStringLiteral("update"), updateArguments(0, QStringLiteral("t"), {}));
    // Without lines the order is title 0, separator 1, Open 2, Quit 3; each line added to the
    // update would shift the last three by one.
    menuBar.menu()->actions().at(2)->trigger();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MenuBarTest, QuitAsksToQuit)
{
    QSignalSpy quit(&menuBar, &MenuBar::quitRequested);
    menuBar.handle(QStringLiteral("update"), updateArguments(0, QStringLiteral("t"), {}));
    menuBar.menu()->actions().at(3)->trigger();
    // Quit only emits a signal; ending the application is left to whoever listens, which lets the
    // test go on after the trigger.
    EXPECT_EQ(quit.count(), 1);
}

TEST(MenuBarWindow, OpenWithoutAWindowDoesNothing)
{
    Trays trays;
    MenuBar menuBar(trays.factory());
    {
        QWidget window;
        // The window is destroyed at the end of this scope, after it was attached. The Open action
        // must notice that and not use the old pointer.
        menuBar.attach(&window);
    }
    menuBar.handle(QStringLiteral("update"), updateArguments(0, QStringLiteral("t"), {}));
    menuBar.menu()->actions().at(2)->trigger();
    EXPECT_TRUE(menuBar.hasStatusItem());
}

} // namespace
} // namespace zoradoza
