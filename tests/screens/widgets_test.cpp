#include "app/platform/words.h"
#include "app/screens/approw.h"
#include "app/screens/findings.h"
#include "app/reading/format.h"
#include "app/screens/tile.h"
#include "tests/screens/canned.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zoradoza {
namespace {

using test::GiB;

TEST(Theme, SeverityColours)
{
    EXPECT_EQ(severityColor(Severity::ok), QColor(0x30, 0xD1, 0x58));
    EXPECT_EQ(severityColor(Severity::warn), QColor(0xFF, 0xD6, 0x0A));
    EXPECT_EQ(severityColor(Severity::bad), QColor(0xFF, 0x45, 0x3A));
}

TEST(Theme, TextStyles)
{
    // Large titles are drawn slightly tighter; body text keeps its natural spacing.
    EXPECT_DOUBLE_EQ(sans(30, 800).font.letterSpacing(), -0.75);
    EXPECT_DOUBLE_EQ(sans(24, 700).font.letterSpacing(), 0);
    EXPECT_EQ(sans(14, 400).color, color::text);
    EXPECT_EQ(sans(14, 400, color::bad).color, color::bad);
    EXPECT_EQ(mono(11).color, color::secondary);
    EXPECT_TRUE(mono(11).font.fixedPitch());
    EXPECT_EQ(mono(11).font.families().first(), QStringLiteral("JetBrainsMono"));
    EXPECT_EQ(sans(11, 400).font.families().first(), QStringLiteral("Bricolage"));
}

// Every colour text is drawn in, on what it stands on, reads at 4.5:1 or more (WCAG AA for
// text). Where the colours that carry meaning read less, text takes a darker shade of the same
// hue; the dots, bars and fills keep the colours themselves.
TEST(Theme, TextColoursReadOnTheirBackgrounds)
{
    const struct
    {
        const char *what;
        QColor text;
        QColor background;
    } cases[] = {
        {"body text on the page", color::text, color::white},
        {"body text on a card", color::text, color::surface},
        {"captions on the page", color::secondary, color::white},
        {"captions and tab labels on a card or the tab bar", color::secondary, color::surface},
        {"\"in pausa\" on the page", color::warnText, color::white},
        {"cleaning switched off, on the page", color::warnText, color::surface},
        {"red advice and errors on the page", color::badText, color::white},
        {"a tile's alarm figure on its card", color::badText, color::surface},
        {"violet figures on the page", color::accentText, color::white},
        {"violet figures and text buttons on a card", color::accentText, color::surface},
        {"a finding's button on its tinted fill",
         color::accentText, test::over(color::withOpacity(color::accent, 0.1), color::surface)},
        {"the verdict's title on the dark card", color::white, color::darkCard},
        {"light violet figures on the dark card", color::lightAccent, color::darkCard},
        {"\"in pausa\" on the dark card", color::warn, color::darkCard},
        {"\"bloccato?\" on the dark card", color::bad, color::darkCard},
        {"second figures on the dark card", color::secondaryOnDark, color::darkCard},
        {"detail lines and headings on the dark card", color::faintOnDark, color::darkCard},
        {"a message at the bottom of the window", color::white,
         test::over(color::withOpacity(color::darkCard, 0.92), color::white)},
    };
    for (const auto &c : cases)
        EXPECT_GE(color::contrast(c.text, c.background), 4.5) << c.what;
}

TEST(Theme, TextShadesKeepTheHueOfTheirColour)
{
    for (const auto &[base, shade] : {std::pair{color::warn, color::warnText}, std::pair{color::bad, color::badText},
                                      std::pair{color::accent, color::accentText}}) {
        EXPECT_NEAR(shade.hsvHueF(), base.hsvHueF(), 1.0 / 360) << base.name().toStdString();
        EXPECT_NEAR(shade.hsvSaturationF(), base.hsvSaturationF(), 0.02) << base.name().toStdString();
        EXPECT_LT(shade.valueF(), base.valueF()) << base.name().toStdString();
        // The specified colours themselves read too little as text: that is why the shades exist.
        EXPECT_LT(color::contrast(base, color::surface), 4.5) << base.name().toStdString();
    }
}

TEST(Theme, ContrastFollowsTheWcagFormula)
{
    EXPECT_NEAR(color::contrast(color::black, color::white), 21.0, 1e-9);
    EXPECT_NEAR(color::contrast(color::white, color::white), 1.0, 1e-9);
    // The figures measured on the screens before the text shades: yellow on white, red on white,
    // white at 38 % on the dark card.
    EXPECT_NEAR(color::contrast(color::warn, color::white), 1.41, 0.01);
    EXPECT_NEAR(color::contrast(color::bad, color::white), 3.41, 0.01);
    EXPECT_NEAR(color::contrast(color::withOpacity(color::white, 0.38), color::darkCard), 3.55, 0.02);
}

// A path loses its middle and keeps its beginning and its last component, the project's name.
TEST(ElidePath, KeepsTheLastComponent)
{
    const QFontMetrics metrics(sans(15, 600).font);
    const QString path = QStringLiteral("node_modules · ~/Progetti/clienti/2023/archivio/negozio-online-2023");
    const int full = metrics.horizontalAdvance(path);
    const struct
    {
        const char *what;
        QString text;
        int width;
        QString start;
        QString end;
    } cases[] = {
        {"fits: unchanged", path, full, path, path},
        {"a little short", path, full - 40, QStringLiteral("node_modules"), QStringLiteral("/negozio-online-2023")},
        {"much shorter", path, metrics.horizontalAdvance(QStringLiteral("node_modules · ~/negozio-online-2023")),
         QStringLiteral("node"), QStringLiteral("/negozio-online-2023")},
        {"no path: the end goes", QStringLiteral("Cache di pip e di npm e di cargo"), 80, QStringLiteral("Cache"), QString(QChar(0x2026))},
        {"a trailing slash: the end goes", QStringLiteral("Cestino di /media/disco/"), 80, QStringLiteral("Cestino"), QString(QChar(0x2026))},
    };
    for (const auto &c : cases) {
        const QString shown = elidePath(c.text, metrics, c.width);
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << c.what;
        EXPECT_TRUE(shown.startsWith(c.start)) << c.what << ": " << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.end)) << c.what << ": " << shown.toStdString();
        EXPECT_EQ(shown.contains(QChar(0x2026)), shown != c.text) << c.what;
    }
    // Too narrow for the last component itself: the middle of the whole goes, never the width.
    const QString tiny = elidePath(path, metrics, 60);
    EXPECT_LE(metrics.horizontalAdvance(tiny), 60);
    EXPECT_TRUE(tiny.contains(QChar(0x2026)));
}

TEST(Theme, FontsComeFromTheFirstFolderThatHasThem)
{
    QTemporaryDir first;
    QTemporaryDir second;
    const QString system = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    if (!QFile::exists(system))
        GTEST_SKIP() << "no system font file to stand in for the bundled one";
    QFile::copy(system, second.filePath(QStringLiteral("JetBrainsMono_400Regular.ttf")));
    // A file that is no font is skipped without harm.
    QFile junk(first.filePath(QStringLiteral("BricolageGrotesque_400Regular.ttf")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a font");
    junk.close();

    EXPECT_EQ(loadFonts({first.path(), second.path()}), QStringList{QStringLiteral("DejaVu Sans Mono")});
    EXPECT_TRUE(loadFonts({QStringLiteral("/nonexistent")}).isEmpty());
    // The files go with the folders: later tests draw with the system's fonts again.
    QFontDatabase::removeAllApplicationFonts();
}

TEST(Format, Numbers)
{
    struct Case
    {
        double value;
        const char16_t *percent;
        const char16_t *decimal;
    };
    const Case cases[] = {
        {.value = 0, .percent = u"0%", .decimal = u"0,0"},
        {.value = 3.4, .percent = u"3%", .decimal = u"3,4"},
        {.value = 87.6, .percent = u"88%", .decimal = u"87,6"},
        {.value = 142.04, .percent = u"142%", .decimal = u"142,0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(percent(c.value), QString::fromUtf16(c.percent));
        EXPECT_EQ(oneDecimal(c.value), QString::fromUtf16(c.decimal));
    }
}

QList<QPointF> points(const QPainterPath &path)
{
    QList<QPointF> result;
    for (int i = 0; i < path.elementCount(); ++i)
        result.append(path.elementAt(i));
    return result;
}

TEST(Spark, PathSpansTheBox)
{
    const QSizeF box(100, 28);
    EXPECT_EQ(points(sparkPath({10, 30, 20}, box)),
              (QList<QPointF>{{0, 28}, {50, 0}, {100, 14}}));
    // A flat series runs along the bottom edge.
    EXPECT_EQ(points(sparkPath({42, 42, 42, 42}, box)),
              (QList<QPointF>{{0, 28}, {100.0 / 3, 28}, {200.0 / 3, 28}, {100, 28}}));
    // Only the shape counts: large absolute values fill the same box.
    EXPECT_EQ(points(sparkPath({5 * GiB, 6 * GiB}, box)), (QList<QPointF>{{0, 28}, {100, 0}}));
    EXPECT_TRUE(sparkPath({7}, box).isEmpty());
    EXPECT_TRUE(sparkPath({}, box).isEmpty());
}

TEST(Tile, AlarmTurnsFigureAndLineRed)
{
    Tile tile;
    tile.setData({.label = QStringLiteral("Swap"), .value = QStringLiteral("5,6 GB"), .caption = QStringLiteral("su 6,0 GB"),
                  .alarm = true, .series = QList<double>{1, 2, 3}});
    EXPECT_EQ(tile.labelText()->text(), QStringLiteral("SWAP"));
    EXPECT_EQ(tile.valueText()->palette().color(QPalette::WindowText), color::badText);
    EXPECT_FALSE(tile.spark()->isHidden());
    EXPECT_EQ(tile.spark()->color(), color::bad);

    tile.setData({.label = QStringLiteral("CPU"), .value = QStringLiteral("12%"), .caption = QStringLiteral("carico 1,2"),
                  .alarm = false, .series = QList<double>{1, 2}});
    EXPECT_EQ(tile.valueText()->palette().color(QPalette::WindowText), color::text);
    EXPECT_EQ(tile.spark()->color(), color::accent);
}

TEST(Tile, SparklineNeedsTwoValues)
{
    const std::optional<QList<double>> series[] = {std::nullopt, QList<double>{}, QList<double>{3}};
    for (const auto &values : series) {
        Tile tile;
        tile.setData({.label = QStringLiteral("CPU"), .value = QStringLiteral("3%"), .caption = QString(), .alarm = false, .series = values});
        EXPECT_TRUE(tile.spark()->isHidden());
    }
}

TEST(RowBadge, FirstRuleThatApplies)
{
    struct Case
    {
        const char *what;
        Group group;
        bool paused;
        bool dark;
        Badge expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"paused beats stuck", {.name = QStringLiteral("Java"), .elapsed = 4000, .cpu = 99}, true, false,
         {.text = QStringLiteral("in pausa"), .color = color::warnText}},
        {"stuck tool", {.name = QStringLiteral("Java"), .elapsed = 4000, .cpu = 99}, false, false,
         {.text = QStringLiteral("bloccato?"), .color = color::badText}},
        {"busy app that is not a tool", {.name = QStringLiteral("Xcode"), .elapsed = 4000, .cpu = 99}, false, false,
         {.text = QStringLiteral("CPU 99%"), .color = color::secondary}},
        {"idle for 31 minutes", {.name = QStringLiteral("Slack"), .elapsed = 31 * 60, .cpu = 0.4}, false, false,
         {.text = QStringLiteral("inattivo"), .color = color::accentText}},
        {"quiet for 29 minutes", {.name = QStringLiteral("Slack"), .elapsed = 29 * 60, .cpu = 0.4}, false, false,
         {.text = QStringLiteral("CPU 0%"), .color = color::secondary}},
        {"exactly 30 minutes is not idle", {.name = QStringLiteral("Slack"), .elapsed = 1800, .cpu = 0}, false, false,
         {.text = QStringLiteral("CPU 0%"), .color = color::secondary}},
        {"unknown share", {.name = QStringLiteral("Slack"), .elapsed = 4000, .cpu = nan}, false, false,
         {.text = QStringLiteral("CPU ") + percent(nan), .color = color::secondary}},
        {"dark idle", {.name = QStringLiteral("Slack"), .elapsed = 4000, .cpu = 0}, false, true,
         {.text = QStringLiteral("inattivo"), .color = color::lightAccent}},
        {"dark busy", {.name = QStringLiteral("Slack"), .elapsed = 4000, .cpu = 5}, false, true,
         {.text = QStringLiteral("CPU 5%"), .color = color::secondaryOnDark}},
        {"dark paused", {.name = QStringLiteral("Slack"), .elapsed = 4000, .cpu = 5}, true, true,
         {.text = QStringLiteral("in pausa"), .color = color::warn}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(badge(c.group, c.paused, c.dark), c.expected) << c.what;
}

TEST(RowDetail, PartsThatApply)
{
    struct Case
    {
        Group group;
        const char16_t *expected;
    };
    const Case cases[] = {
        {{.name = QStringLiteral("Server di sviluppo"), .count = 3, .elapsed = 14 * 3600, .launcher = QStringLiteral("iTerm"),
          .ports = {9229, 3000, 24678, 5173, 8080}},
         u"avviato da iTerm · acceso da 14 h · 3 processi · porte 3000, 5173, 8080"},
        {{.name = QStringLiteral("Slack"), .count = 1, .elapsed = 2520}, u"acceso da 42 min"},
        {{.name = QStringLiteral("Docker"), .count = 2, .elapsed = 3 * 86400, .ports = {2375}},
         u"acceso da 3 giorni · 2 processi · porte 2375"},
        {{.name = QStringLiteral("kernel"), .count = 1, .elapsed = 0}, u""},
        {{.name = QStringLiteral("busy-worker"), .count = 2, .elapsed = 600,
          .container = Container{.id = QString(64, u'b'), .name = QStringLiteral("busy-worker"),
                                 .image = QStringLiteral("busybox:local"), .engine = QStringLiteral("docker")}},
         u"▣ busybox:local · acceso da 10 min · 2 processi"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rowDetail(c.group), QString::fromUtf16(c.expected));
}

// An entry that cannot act is disabled, and its tooltip says why.
TEST(RowActions, ProtectedGroupsCanOnlyBeRevealed)
{
    const auto entries = [](const Group &group, bool paused) {
        QList<std::pair<QString, bool>> result;
        for (const ActionEntry &entry : actionEntries(group, paused, macWords))
            result.append({entry.text, entry.enabled});
        return result;
    };
    using Entries = QList<std::pair<QString, bool>>;
    const QString system = QStringLiteral("Fa parte del sistema: chiuderlo o fermarlo bloccherebbe il Mac.");
    const Group finder{.name = QStringLiteral("Finder"), .path = QStringLiteral("/System/Library/CoreServices/Finder.app")};
    EXPECT_EQ(actionEntries(finder, false, macWords),
              (QList<ActionEntry>{{.text = QStringLiteral("Chiudi"), .value = QStringLiteral("close"), .reason = system},
                                  {.text = QStringLiteral("Forza chiusura"), .value = QStringLiteral("force"), .reason = system},
                                  {.text = QStringLiteral("Metti in pausa"), .value = QStringLiteral("pause"), .reason = system},
                                  {.text = QStringLiteral("Mostra nel Finder"), .value = QStringLiteral("reveal"), .enabled = true}}));
    const QString itself = QStringLiteral("È Zoradoza stesso: si chiude con Esci da Zoradoza.");
    const Group own{.name = QStringLiteral("Zoradoza")};
    EXPECT_EQ(actionEntries(own, false, macWords),
              (QList<ActionEntry>{{.text = QStringLiteral("Chiudi"), .value = QStringLiteral("close"), .reason = itself},
                                  {.text = QStringLiteral("Forza chiusura"), .value = QStringLiteral("force"), .reason = itself},
                                  {.text = QStringLiteral("Metti in pausa"), .value = QStringLiteral("pause"), .reason = itself},
                                  {.text = QStringLiteral("Mostra nel Finder"), .value = QStringLiteral("reveal"),
                                   .reason = QStringLiteral("Non si sa da quale programma parte.")}}));
    // A replayed machine's apps do not run here: nothing acts, whatever the app.
    const QString replay = QStringLiteral("Replica: niente da fare qui.");
    for (const ActionEntry &entry :
         actionEntries(Group{.name = QStringLiteral("Node.js"), .path = QStringLiteral("/usr/local/bin/node")}, false, macWords, replay)) {
        EXPECT_FALSE(entry.enabled) << entry.text.toStdString();
        EXPECT_EQ(entry.reason, replay) << entry.text.toStdString();
    }
    const Group node{.name = QStringLiteral("Node.js"), .path = QStringLiteral("/usr/local/bin/node")};
    EXPECT_EQ(entries(node, true), (Entries{{QStringLiteral("Chiudi"), true},
                                            {QStringLiteral("Forza chiusura"), true},
                                            {QStringLiteral("Riprendi"), true},
                                            {QStringLiteral("Mostra nel Finder"), true}}));
    // A container acts through its engine and has no folder to show.
    const Group container{.name = QStringLiteral("busy-worker"), .path = QStringLiteral("/bin/sh"),
                          .container = Container{.id = QString(64, u'b'), .name = QStringLiteral("busy-worker")}};
    EXPECT_EQ(entries(container, false), (Entries{{QStringLiteral("Chiudi"), true},
                                                  {QStringLiteral("Forza chiusura"), true},
                                                  {QStringLiteral("Metti in pausa"), true}}));
}

TEST(AppRow, AContainerRowHidesTheRevealEntryItOnceShowed)
{
    RowList list(false, false, linuxWords);
    list.setGroups({Group{.name = QStringLiteral("Xcode"), .path = QStringLiteral("/Applications/Xcode.app")}}, {});
    AppRow *row = list.rows().first();
    list.setGroups({Group{.name = QStringLiteral("busy-worker"),
                          .container = Container{.id = QString(64, u'b'), .name = QStringLiteral("busy-worker")}}},
                   {});
    QStringList visible;
    for (const QAction *action : row->entryActions()) {
        if (action->isVisible())
            visible.append(action->data().toString());
    }
    EXPECT_EQ(visible, (QStringList{QStringLiteral("close"), QStringLiteral("force"), QStringLiteral("pause")}));
}

TEST(AppRow, MenuActsOnTheAppItWasOpenedFor)
{
    RowList list(false, false, linuxWords);
    list.setGroups({Group{.name = QStringLiteral("Xcode"), .path = QStringLiteral("/Applications/Xcode.app")}}, {});
    AppRow *row = list.rows().first();
    EXPECT_EQ(row->menuButton()->toolTip(), QStringLiteral("Azioni per Xcode"));

    QSignalSpy closes(&list, &RowList::closeRequested);
    QSignalSpy pauses(&list, &RowList::pauseRequested);
    QSignalSpy reveals(&list, &RowList::revealRequested);
    Q_EMIT row->menu()->aboutToShow();
    // A refresh reorders the apps while the menu is open.
    list.setGroups({Group{.name = QStringLiteral("Slack")}}, {});
    EXPECT_EQ(row->menuTitle()->text(), QStringLiteral("Xcode"));
    const QList<QAction *> actions = row->entryActions();
    ASSERT_EQ(actions.size(), 4);
    actions[1]->trigger();
    actions[2]->trigger();
    actions[3]->trigger();

    ASSERT_EQ(closes.size(), 1);
    EXPECT_EQ(closes[0][0].value<Group>().name, QStringLiteral("Xcode"));
    EXPECT_TRUE(closes[0][1].toBool());
    ASSERT_EQ(pauses.size(), 1);
    EXPECT_EQ(pauses[0][0].value<Group>().name, QStringLiteral("Xcode"));
    ASSERT_EQ(reveals.size(), 1);
    EXPECT_EQ(reveals[0][0].value<Group>().path, QStringLiteral("/Applications/Xcode.app"));
}

TEST(AppRow, RowsAreReusedAcrossUpdates)
{
    RowList list(false, false, linuxWords);
    list.setGroups(test::manyGroups(6), {});
    const QList<AppRow *> before = list.rows();
    list.setGroups(test::manyGroups(3), {QStringLiteral("App 2")});
    ASSERT_EQ(list.rows().size(), 3);
    EXPECT_EQ(list.rows(), before.first(3));
    EXPECT_TRUE(before[4]->isHidden());
    EXPECT_EQ(list.rows()[1]->second()->text(), QStringLiteral("in pausa"));
    list.setGroups(test::manyGroups(6), {});
    EXPECT_EQ(list.rows(), before);
}

// The names the rows show, in order.
QStringList shownNames(const RowList &list)
{
    QStringList names;
    for (const AppRow *row : list.rows())
        names.append(row->name()->fullText());
    return names;
}

// While the pointer is over the list, or one of its menus is open, a refresh that reorders the
// apps leaves every row on its app (the figures follow); the new order comes when the pointer
// leaves and no menu is open.
TEST(AppRow, RowsHoldStillUnderThePointerAndWhileAMenuIsOpen)
{
    QWidget window;
    window.setGeometry(300, 300, 400, 400);
    auto *list = new RowList(false, false, linuxWords, &window);
    list->resize(400, 300);
    window.show();
    QCursor::setPos(QPoint(10, 10));
    const auto app = [](const char *name, qint64 mem) {
        return Group{.name = QString::fromLatin1(name), .mem = mem, .count = 1, .elapsed = 600};
    };
    list->setGroups({app("Xcode", 3 * GiB), app("Slack", 2 * GiB), app("Chrome", 1 * GiB)}, {});

    QEnterEvent enter(QPointF(5, 5), QPointF(305, 305), QPointF(305, 305));
    QCoreApplication::sendEvent(list, &enter);
    EXPECT_TRUE(list->holding());
    // Chrome grows past the others, Slack quits.
    list->setGroups({app("Chrome", 5 * GiB), app("Xcode", 3 * GiB)}, {});
    EXPECT_EQ(shownNames(*list), (QStringList{QStringLiteral("Xcode"), QStringLiteral("Slack"), QStringLiteral("Chrome")}));
    EXPECT_EQ(list->rows()[2]->figure()->text(), QStringLiteral("5,0 GB"));
    EXPECT_EQ(list->rows()[1]->figure()->text(), QStringLiteral("2,0 GB"));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list, &leave);
    EXPECT_FALSE(list->holding());
    EXPECT_EQ(shownNames(*list), (QStringList{QStringLiteral("Chrome"), QStringLiteral("Xcode")}));

    // A menu open on a row holds the rows as well, even with the pointer gone.
    AppRow *first = list->rows().first();
    Q_EMIT first->menu()->aboutToShow();
    list->setGroups({app("Xcode", 6 * GiB), app("Chrome", 5 * GiB)}, {});
    EXPECT_EQ(shownNames(*list), (QStringList{QStringLiteral("Chrome"), QStringLiteral("Xcode")}));
    QSignalSpy closes(list, &RowList::closeRequested);
    Q_EMIT first->menu()->aboutToHide();
    first->entryActions()[0]->trigger();
    ASSERT_EQ(closes.size(), 1);
    EXPECT_EQ(closes[0][0].value<Group>().name, QStringLiteral("Chrome")) << "the entry acts on the app the menu was opened for";
    ASSERT_TRUE(test::waitUntil([&] { return !list->holding(); }));
    EXPECT_EQ(shownNames(*list), (QStringList{QStringLiteral("Xcode"), QStringLiteral("Chrome")}));
}

// The menu opens with the app's name; an entry that cannot act is greyed, its reason a tooltip
// the menu shows.
TEST(AppRow, MenuStartsWithTheAppsNameAndGreysWhatCannotAct)
{
    theme(*qApp);
    RowList list(false, false, macWords);
    list.setGroups({Group{.name = QStringLiteral("macOS (kernel)")}}, {});
    AppRow *row = list.rows().first();
    EXPECT_EQ(row->menu()->actions().first()->isEnabled(), false) << "the heading is no entry";
    EXPECT_EQ(row->menuTitle()->text(), QStringLiteral("macOS (kernel)"));
    EXPECT_TRUE(row->menu()->toolTipsVisible());
    for (QAction *entry : row->entryActions()) {
        EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();
        EXPECT_FALSE(entry->toolTip().isEmpty()) << entry->text().toStdString();
    }
    // Greyed: the palette's disabled text is lighter than any readable text.
    EXPECT_EQ(row->menu()->palette().color(QPalette::Disabled, QPalette::Text), color::disabledText);
    EXPECT_LT(color::contrast(color::disabledText, color::white), color::contrast(color::secondary, color::white));
    row->menu()->popup(QPoint(100, 100));
    test::savePng(row->menu(), QStringLiteral("row-menu-kernel"));
    row->menu()->hide();
    ASSERT_TRUE(test::waitUntil([&] { return !list.holding(); }));

    list.setActionsOff(QStringLiteral("Replica."));
    list.setGroups({Group{.name = QStringLiteral("Xcode"), .path = QStringLiteral("/Applications/Xcode.app")}}, {});
    EXPECT_EQ(row->menuTitle()->text(), QStringLiteral("Xcode"));
    for (QAction *entry : row->entryActions()) {
        EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();
        EXPECT_EQ(entry->toolTip(), QStringLiteral("Replica.")) << entry->text().toStdString();
    }
}

TEST(AppRow, ByCpuPutsTheShareFirst)
{
    RowList list(true, false, linuxWords);
    list.setGroups({Group{.name = QStringLiteral("Xcode"), .mem = 3 * GiB, .elapsed = 4000, .cpu = 87.4}}, {});
    const AppRow *row = list.rows().first();
    EXPECT_EQ(row->figure()->text(), QStringLiteral("CPU 87%"));
    EXPECT_EQ(row->second()->text(), QStringLiteral("3,0 GB"));
    EXPECT_EQ(row->second()->palette().color(QPalette::WindowText), color::secondary);
}

TEST(AppRow, NamesShowAsPlainText)
{
    const QString name = QStringLiteral("<b>\"quoted\" C:\\dev\nnext</b>");
    RowList list(false, false, linuxWords);
    list.resize(600, 100);
    list.setGroups({Group{.name = name, .count = 1}}, {});
    list.show();
    ElidedLabel *label = list.rows().first()->name();
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->fullText(), name);
    EXPECT_TRUE(label->text().contains(QStringLiteral("<b>\"quoted\" C:\\dev")));
    EXPECT_FALSE(label->text().contains(u'\n'));
}

// What a tooltip shows of `tip`: Qt renders one that looks like markup as rich text.
QString shownToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

TEST(AppRow, TooltipsShowACraftedNameAsItIs)
{
    // A process named to draw a red heading and a link to a local file in the tooltips.
    const QString name = QStringLiteral("<h1><font color=red>rosso</font></h1><a href=file:///etc/passwd>apri</a> & co");
    RowList list(false, false, linuxWords);
    // Narrow, so that the name is shortened and its tooltip gives it whole.
    list.resize(160, 100);
    list.setGroups({Group{.name = name, .count = 1}}, {});
    list.show();
    AppRow *row = list.rows().first();
    EXPECT_EQ(shownToolTip(row->menuButton()->toolTip()), QStringLiteral("Azioni per ") + name);
    ASSERT_FALSE(row->name()->toolTip().isEmpty()) << "the name is shortened";
    EXPECT_EQ(shownToolTip(row->name()->toolTip()), name);
}

Finding finding(QString action, QList<qint64> pids, Severity severity = Severity::warn)
{
    return {.kind = FindingKind::swap, .group = std::nullopt, .text = QStringLiteral("Swap al 93%"), .severity = severity,
            .action = std::move(action), .pids = std::move(pids)};
}

// A port stays whole when the sentence wraps: at no width does a line end in the colon before
// its number ("on :" above, "5173" below).
TEST(FindingsList, APortIsNeverSplitFromItsColon)
{
    Finding server = finding(QStringLiteral("Chiudi"), {7});
    server.text = QStringLiteral("Un server di sviluppo è acceso da 14 ore su :3000, :5173, :24678. Te ne sei dimenticato?");
    FindingsList list;
    list.setFindings({server});
    const QLabel *label = list.cards().first()->text();
    for (int width = 80; width <= 460; width += 3) {
        QTextLayout layout(label->text(), label->font());
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(label->text().mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            EXPECT_FALSE(lines[i].trimmed().endsWith(u':')) << width << ": " << lines.join(u'|').toStdString();
    }
}

TEST(FindingsList, ButtonOnlyWithActionAndPids)
{
    struct Case
    {
        Finding finding;
        bool button;
    };
    const Case cases[] = {
        {finding(QStringLiteral("Libera la RAM"), {1901, 1902}), true},
        {finding(QString(), {1901}), false},
        {finding(QStringLiteral("Libera la RAM"), {}), false},
        {finding(QString(), {}), false},
    };
    for (const Case &c : cases) {
        FindingsList list;
        list.setFindings({c.finding});
        const FindingCard *card = list.cards().first();
        EXPECT_EQ(!card->button()->isHidden(), c.button) << c.finding.action.toStdString();
        if (c.button) {
            EXPECT_EQ(card->button()->text(), c.finding.action);
        }
    }
}

TEST(FindingsList, DotsFollowSeverityAndButtonsHandBackTheFinding)
{
    FindingsList list;
    list.setFindings({finding(QStringLiteral("Chiudi"), {7}, Severity::bad), finding(QStringLiteral("Chiudi"), {8}, Severity::warn)});
    QSignalSpy actions(&list, &FindingsList::onAction);
    const QList<FindingCard *> cards = list.cards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->dot()->color(), color::bad);
    EXPECT_EQ(cards[1]->dot()->color(), color::warn);
    cards[1]->button()->click();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0][0].value<Finding>().pids, QList<qint64>{8});

    list.setFindings({});
    EXPECT_TRUE(list.cards().isEmpty());
    EXPECT_TRUE(cards[0]->isHidden());
}

} // namespace
} // namespace zoradoza
