#include "host/statusicon.h"

#include "app/platform/error.h"
#include "app/startup/loginitem.h"

#include "tests/support/async.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTextDocument>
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
    StatusItemFactory factory()
    {
        return [this](QObject *parent) -> QSystemTrayIcon * {
            if (!available)
                return nullptr;
            ++created;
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
    friend bool operator==(const Row &, const Row &) = default;
};

void PrintTo(const Row &row, std::ostream *os)
{
    *os << (row.separator ? "----" : row.text.toStdString()) << (row.enabled ? " (on)" : " (off)") << ' '
        << row.shortcut.toString().toStdString();
}

// The text a menu draws: a lone '&' marks a mnemonic and is not drawn, "&&" draws one '&'.
QString drawn(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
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
        if (action->isSeparator())
            out.append({.enabled = action->isEnabled(), .separator = true});
        else
            out.append({.text = drawn(action->text()), .enabled = action->isEnabled(), .shortcut = action->shortcut()});
    }
    return out;
}

QList<Row> withFixedRows(QList<Row> head)
{
    head.append({.enabled = true, .separator = true});
    head.append({.text = QStringLiteral("Apri Zoradoza"), .enabled = true, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_O)});
    head.append({.text = QStringLiteral("Esci da Zoradoza"), .enabled = true, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Q)});
    return head;
}

QColor dotOf(const QSystemTrayIcon *item)
{
    // Inside the dot at 2x: (15, 2.5) units.
    return item->icon().pixmap(QSize(36, 36)).toImage().pixelColor(30, 5);
}

// ---- the severity a dot shows ----

TEST(DotSeverity, ClampsTheIndexIntoOkWarnBad)
{
    struct Row
    {
        qint64 severity;
        int expected;
    };
    const Row rows[] = {
        {.severity = 0, .expected = 0},        {.severity = 1, .expected = 1},
        {.severity = 2, .expected = 2},        {.severity = 5, .expected = 2},
        {.severity = -3, .expected = 0},       {.severity = qint64(1) << 40, .expected = 2},
        {.severity = -(qint64(1) << 40), .expected = 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(dotSeverity(row.severity), row.expected) << row.severity;
}

const QStringList twoLines{QStringLiteral("Chrome · 3,1 GB"), QStringLiteral("Docker · 2,0 GB")};

// ---- the icon ----

struct PixelCase
{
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
    const QImage image = statusImage(0, Qt::black, 36);
    ASSERT_EQ(image.size(), QSize(36, 36));
    for (const PixelCase &p : pixels) {
        const QColor pixel = image.pixelColor(p.x, p.y);
        EXPECT_NEAR(pixel.alpha(), p.alpha, 3) << "at " << p.x << ',' << p.y;
        if (p.alpha > 0) {
            EXPECT_EQ(pixel.rgb() & 0xFFFFFF, 0u) << "at " << p.x << ',' << p.y;
        }
    }
}

TEST(StatusImage, BarsTakeTheGivenInkAndTheDotTheSeverityColour)
{
    const QImage image = statusImage(2, Qt::white, 36);
    EXPECT_EQ(image.pixelColor(21, 18), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(30, 5), red);

    // A picture of the three states on a light and a dark panel, to look at.
    QImage sheet(3 * 80, 2 * 80, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    for (int panel = 0; panel < 2; ++panel) {
        const QColor background = panel ? QColor(0x2B, 0x2B, 0x2B) : QColor(0xF2, 0xF2, 0xF2);
        painter.fillRect(0, panel * 80, sheet.width(), 80, background);
        for (int severity = 0; severity < 3; ++severity)
            painter.drawImage(severity * 80 + 4, panel * 80 + 4, statusImage(severity, panel ? Qt::white : Qt::black, 72));
    }
    painter.end();
    const QString folder = QStringLiteral(ZORADOZA_TEST_OUTPUT "/host");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/status-icons.png")));
}

// ---- the status item ----

struct StatusIconTest : ::testing::Test
{
    Trays trays;
    QWidget window;
    StatusIcon statusIcon{trays.factory(), QPalette()};
    StatusIconTest() { statusIcon.attach(&window); }
};

struct DotCase
{
    const char *name;
    qint64 severity;
    QColor dot;
};

void PrintTo(const DotCase &row, std::ostream *os)
{
    *os << row.name;
}

class StatusIconDotTest : public StatusIconTest, public ::testing::WithParamInterface<DotCase>
{
};

TEST_P(StatusIconDotTest, ColoursTheDotBySeverity)
{
    statusIcon.update(GetParam().severity, QStringLiteral("t"), {});
    ASSERT_TRUE(statusIcon.hasStatusItem());
    EXPECT_EQ(dotOf(statusIcon.statusItem()), GetParam().dot);
}

INSTANTIATE_TEST_SUITE_P(
    Severities, StatusIconDotTest,
    ::testing::Values(DotCase{"ok", 0, green}, DotCase{"warn", 1, yellow}, DotCase{"bad", 2, red},
                      DotCase{"five", 5, red}, DotCase{"minusThree", -3, green}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StatusIconTest, NoLinesGiveTitleSeparatorOpenAndQuit)
{
    statusIcon.update(1, QStringLiteral("Processore sotto sforzo"), {});
    ASSERT_TRUE(statusIcon.hasStatusItem());
    EXPECT_EQ(statusIcon.statusItem()->contextMenu(), statusIcon.menu());
    EXPECT_EQ(rows(statusIcon.menu()), withFixedRows({{.text = QStringLiteral("Processore sotto sforzo")}}));
}

TEST_F(StatusIconTest, EmptyTitleStillHasItsRow)
{
    statusIcon.update(0, QString(), {});
    EXPECT_EQ(rows(statusIcon.menu()), withFixedRows({{.text = QString()}}));
}

TEST_F(StatusIconTest, LinesFollowTheTitleDisabledAndInOrder)
{
    statusIcon.update(2, QStringLiteral("Memoria piena"),
                                   {QStringLiteral("Chrome · 3,1 GB"), QStringLiteral("Xcode · 2,4 GB"),
                                    QStringLiteral("Docker · 1,0 GB")});
    EXPECT_EQ(rows(statusIcon.menu()), withFixedRows({{.text = QStringLiteral("Memoria piena")},
                                                   {.text = QStringLiteral("Chrome · 3,1 GB")},
                                                   {.text = QStringLiteral("Xcode · 2,4 GB")},
                                                   {.text = QStringLiteral("Docker · 1,0 GB")}}));
}

TEST_F(StatusIconTest, NamesAreShownAsTheyAre)
{
    statusIcon.update(0, QStringLiteral("R&D"), {QStringLiteral("Tom & Jerry && co · 1,0 GB")});
    EXPECT_EQ(rows(statusIcon.menu()),
              withFixedRows({{.text = QStringLiteral("R&D")}, {.text = QStringLiteral("Tom & Jerry && co · 1,0 GB")}}));
}

TEST_F(StatusIconTest, TheTooltipShowsAMarkupNameAsItIs)
{
    const QString title = QStringLiteral("<h1><a href=file:///etc>Chrome</a></h1> usa 3 GB");
    statusIcon.update(2, title, {});
    ASSERT_TRUE(statusIcon.hasStatusItem());
    // A tooltip that looks like markup is rendered as rich text.
    const QString tip = statusIcon.statusItem()->toolTip();
    QTextDocument shown;
    shown.setHtml(tip);
    EXPECT_EQ(Qt::mightBeRichText(tip) ? shown.toPlainText() : tip, title);
}

TEST_F(StatusIconTest, ATabInANameDoesNotBecomeAShortcut)
{
    statusIcon.update(0, QStringLiteral("t"), {QStringLiteral("a\tCtrl+X")});
    const QAction *line = statusIcon.menu()->actions().at(1);
    EXPECT_TRUE(line->shortcut().isEmpty());
    EXPECT_FALSE(line->text().contains(u'\t'));
}

TEST_F(StatusIconTest, HideWithoutAnItemChangesNothing)
{
    QSignalSpy changed(&statusIcon, &StatusIcon::statusItemChanged);
    statusIcon.hide();
    EXPECT_FALSE(statusIcon.hasStatusItem());
    EXPECT_EQ(trays.created, 0);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(StatusIconTest, TwoUpdatesLeaveOneItemWithTheSecondMenu)
{
    statusIcon.update(2, QStringLiteral("Memoria piena"),
                                   {QStringLiteral("a · 1,0 GB"), QStringLiteral("b · 1,0 GB"), QStringLiteral("c · 1,0 GB")});
    const QPointer<QSystemTrayIcon> first = statusIcon.statusItem();
    statusIcon.update(0, QStringLiteral("Tutto bene"), {QStringLiteral("d · 0,5 GB")});
    EXPECT_EQ(trays.created, 1);
    EXPECT_EQ(statusIcon.statusItem(), first.data());
    EXPECT_EQ(statusIcon.statusItem()->contextMenu(), statusIcon.menu());
    EXPECT_EQ(rows(statusIcon.menu()),
              withFixedRows({{.text = QStringLiteral("Tutto bene")}, {.text = QStringLiteral("d · 0,5 GB")}}));
    EXPECT_EQ(dotOf(statusIcon.statusItem()), green);
}

TEST_F(StatusIconTest, HideRemovesTheItemAndTheNextUpdateMakesANewOne)
{
    QSignalSpy changed(&statusIcon, &StatusIcon::statusItemChanged);
    statusIcon.update(1, QStringLiteral("t"), {});
    const QPointer<QSystemTrayIcon> first = statusIcon.statusItem();
    statusIcon.hide();
    EXPECT_FALSE(statusIcon.hasStatusItem());
    EXPECT_TRUE(first.isNull());
    statusIcon.update(1, QStringLiteral("t"), {});
    ASSERT_TRUE(statusIcon.hasStatusItem());
    EXPECT_EQ(trays.created, 2);
    EXPECT_FALSE(statusIcon.statusItem()->icon().isNull());
    EXPECT_EQ(dotOf(statusIcon.statusItem()), yellow);
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(0).at(0).toBool(), true);
    EXPECT_EQ(changed.at(1).at(0).toBool(), false);
    EXPECT_EQ(changed.at(2).at(0).toBool(), true);
}

TEST_F(StatusIconTest, WithoutATrayThereIsNoItem)
{
    trays.available = false;
    statusIcon.update(2, QStringLiteral("t"), {QStringLiteral("a")});
    EXPECT_FALSE(statusIcon.hasStatusItem());
    EXPECT_EQ(statusIcon.menu(), nullptr);
}

TEST(StatusIconInk, BarsFollowTheDesktopPaletteAndTheDotKeepsItsColour)
{
    struct Row
    {
        QColor desktopText;
        qint64 severity;
        QColor dot;
    };
    const Row rows[] = {
        {.desktopText = Qt::white, .severity = 2, .dot = red},    // a dark panel
        {.desktopText = Qt::black, .severity = 1, .dot = yellow}, // a light panel
    };
    for (const Row &row : rows) {
        QPalette desktop;
        desktop.setColor(QPalette::WindowText, row.desktopText);
        Trays trays;
        StatusIcon statusIcon(trays.factory(), desktop);
        statusIcon.update(row.severity, QStringLiteral("t"), {});
        ASSERT_TRUE(statusIcon.hasStatusItem());
        const QImage icon = statusIcon.statusItem()->icon().pixmap(QSize(36, 36)).toImage();
        EXPECT_EQ(icon.pixelColor(21, 18), row.desktopText); // the tall third bar
        EXPECT_EQ(icon.pixelColor(30, 5), row.dot);
    }
}

TEST_F(StatusIconTest, OpenBringsTheSameWindowBack)
{
    window.show();
    window.close();
    ASSERT_TRUE(window.isHidden());
    statusIcon.update(0, QStringLiteral("t"), {});
    statusIcon.menu()->actions().at(2)->trigger();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(StatusIconTest, QuitAsksToQuit)
{
    QSignalSpy quit(&statusIcon, &StatusIcon::quitRequested);
    statusIcon.update(0, QStringLiteral("t"), {});
    statusIcon.menu()->actions().at(3)->trigger();
    EXPECT_EQ(quit.count(), 1);
}

TEST(StatusIconWindow, OpenWithoutAWindowDoesNothing)
{
    Trays trays;
    StatusIcon statusIcon(trays.factory(), QPalette());
    {
        QWidget window;
        statusIcon.attach(&window);
    }
    statusIcon.update(0, QStringLiteral("t"), {});
    statusIcon.menu()->actions().at(2)->trigger();
    EXPECT_TRUE(statusIcon.hasStatusItem());
}

// A login item in memory; `refuse` makes every switch fail as a read-only folder would.
struct MemoryLoginItem final : LoginItem
{
    bool on = false;
    bool refuse = false;
    QList<bool> switches;
    bool enabled() const override { return on; }
    void setEnabled(bool enable) override
    {
        switches.append(enable);
        if (refuse)
            throw Error(QStringLiteral("non riesco a scrivere /sola-lettura/autostart"));
        on = enable;
    }
};

struct StatusIconLoginTest : ::testing::Test
{
    Trays trays;
    MemoryLoginItem login;
    StatusIcon statusIcon{trays.factory(), QPalette()};

    QAction *loginRow()
    {
        for (QAction *action : statusIcon.menu()->actions()) {
            if (action->text() == u"Avvia all'accesso")
                return action;
        }
        return nullptr;
    }
};

TEST_F(StatusIconLoginTest, ACheckableRowBetweenOpenAndQuitShowsTheState)
{
    login.on = true;
    statusIcon.setLoginItem(&login);
    statusIcon.update(0, QStringLiteral("t"), {});
    QList<Row> expected = withFixedRows({{.text = QStringLiteral("t")}});
    expected.insert(3, {.text = QStringLiteral("Avvia all'accesso"), .enabled = true});
    EXPECT_EQ(rows(statusIcon.menu()), expected);
    ASSERT_TRUE(loginRow());
    EXPECT_TRUE(loginRow()->isCheckable());
    EXPECT_TRUE(loginRow()->isChecked());
    EXPECT_TRUE(login.switches.isEmpty()) << "showing the state switched it";
}

TEST_F(StatusIconLoginTest, TickingSwitchesAndOpeningTheMenuReadsTheStateAgain)
{
    statusIcon.setLoginItem(&login);
    statusIcon.update(0, QStringLiteral("t"), {});
    ASSERT_TRUE(loginRow());
    loginRow()->trigger();
    EXPECT_EQ(login.switches, QList<bool>{true});
    EXPECT_TRUE(login.on);
    loginRow()->trigger();
    EXPECT_EQ(login.switches, (QList<bool>{true, false}));
    // Switched on elsewhere (the command line) while the menu was closed.
    login.on = true;
    Q_EMIT statusIcon.menu()->aboutToShow();
    EXPECT_TRUE(loginRow()->isChecked());
    EXPECT_EQ(login.switches.size(), 2);
}

TEST_F(StatusIconLoginTest, AFailedSwitchLeavesTheRowAsTheItemStands)
{
    login.refuse = true;
    statusIcon.setLoginItem(&login);
    statusIcon.update(0, QStringLiteral("t"), {});
    ASSERT_TRUE(loginRow());
    loginRow()->trigger();
    EXPECT_EQ(login.switches, QList<bool>{true});
    EXPECT_FALSE(loginRow()->isChecked());
}

} // namespace
} // namespace zoradoza
