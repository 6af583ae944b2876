#include "app/screens/cleanupsection.h"
#include "app/screens/elements.h"
#include "app/screens/tabs.h"
#include "app/screens/theme.h"
#include "tests/screens/canned.h"
#include "tests/support/tools.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

// The window's smallest width (the host's main window does not shrink below it).
constexpr int smallestWidth = 460;

// The bundled fonts, or the system's when the test removes them; put back when done.
struct Fonts
{
    Fonts() = default;
    Fonts(const Fonts &) = delete;
    Fonts &operator=(const Fonts &) = delete;
    ~Fonts() { loadFonts(fontFolders()); }

    void withoutBundled() { QFontDatabase::removeAllApplicationFonts(); }
    bool withBundled() { return !loadFonts(fontFolders()).isEmpty(); }
};

// Every tab label is drawn at one size, the largest that lets the widest fit its tab, at the
// smallest window and at a wide one, with the bundled fonts and with the system's.
TEST(TabLabels, OneSizeThatFitsWithEitherFont)
{
    for (const bool bundled : {true, false}) {
        for (const int width : {smallestWidth, 900}) {
            const std::string what = (bundled ? "bundled fonts, " : "system fonts, ") + std::to_string(width) + " px";
            // The fixture themes the application, which loads the bundled fonts: they are taken
            // away after it.
            test::HomeFixture fixture;
            Fonts fonts;
            if (bundled && !fonts.withBundled()) {
                ADD_FAILURE() << "the bundled fonts are not in the build folder (scripts/setup.sh puts them there)";
                continue;
            }
            if (!bundled)
                fonts.withoutBundled();
            const QString family = QFontInfo(sans(14, 400).font).family();
            EXPECT_EQ(family.startsWith(u"Bricolage"), bundled) << what << ": drawn in " << family.toStdString();
            fixture.probe->next = [] { return std::make_shared<const Reading>(test::busyDeveloper()); };
            HomeScreen &home = fixture.show();
            home.resize(width, 800);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            const Tabs &tabs = *home.tabs();
            const int size = tabs.labelSize();
            EXPECT_GE(size, 11) << what;
            if (width > smallestWidth) {
                EXPECT_EQ(size, 14) << what;
            }
            // Measured in the selected weight, the wider: any label can be the selected one.
            const QFontMetricsF metrics(sans(size, 650).font);
            for (int i = 0; i < tabs.labels().size(); ++i) {
                const QString &label = tabs.labels()[i];
                EXPECT_LE(metrics.horizontalAdvance(label), tabs.labelRoom(i)) << what << ": " << label.toStdString();
                EXPECT_LE(tabs.labelRoom(i), tabs.tabRect(i).width()) << what;
            }
            test::savePng(&home, QStringLiteral("tabs-%1-%2").arg(bundled ? u"bundled" : u"system").arg(width));
        }
    }
}

// A label too long for an equal share widens its own tab; the others stay equal, the tabs fill the
// bar, and a click anywhere on a tab chooses that tab. With room for all, the tabs are equal.
TEST(TabLabels, ALongLabelWidensItsOwnTab)
{
    theme(*qApp);
    Tabs tabs({QStringLiteral("Un'etichetta molto più lunga"), QStringLiteral("A"), QStringLiteral("B")});
    QSignalSpy chosen(&tabs, &Tabs::onSelect);
    tabs.resize(300, tabs.sizeHint().height());
    const QFontMetricsF metrics(sans(tabs.labelSize(), 650).font);
    ASSERT_GT(metrics.horizontalAdvance(tabs.labels()[0]) + 4, 100) << "the long label fits an equal share: no case here";
    EXPECT_GT(tabs.tabRect(0).width(), tabs.tabRect(1).width());
    EXPECT_DOUBLE_EQ(tabs.tabRect(1).width(), tabs.tabRect(2).width());
    EXPECT_NEAR(tabs.tabRect(2).right(), tabs.width() - tabs.tabRect(0).left(), 0.01);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(metrics.horizontalAdvance(tabs.labels()[i]), tabs.labelRoom(i)) << i;
        EXPECT_DOUBLE_EQ(tabs.tabRect(i).left(), i == 0 ? tabs.tabRect(0).left() : tabs.tabRect(i - 1).right()) << i;
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(int(tabs.tabRect(i).right()) - 2, tabs.height() / 2));
        ASSERT_EQ(chosen.size(), i + 1);
        EXPECT_EQ(chosen.last().first().toInt(), i);
    }

    tabs.resize(2000, tabs.height());
    EXPECT_DOUBLE_EQ(tabs.tabRect(0).width(), tabs.tabRect(1).width());
    EXPECT_DOUBLE_EQ(tabs.tabRect(1).width(), tabs.tabRect(2).width());
}

// The scroll bar keeps its room on every tab, short or long: the page is as wide on all of them.
TEST(PageWidth, SameOnShortAndLongTabs)
{
    test::HomeFixture fixture;
    fixture.probe->next = [] { return std::make_shared<const Reading>(test::quietMachine(test::manyGroups(1))); };
    HomeScreen &home = fixture.show();
    home.resize(smallestWidth, 1400);
    EXPECT_EQ(home.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QList<int> widths;
    bool someShort = false;
    for (const Tab tab : {Tab::overview, Tab::ram, Tab::cpu, Tab::disk}) {
        home.selectTab(tab);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        someShort = someShort || home.scrollArea()->verticalScrollBar()->maximum() == 0;
        widths.append(home.tabs()->width());
    }
    EXPECT_TRUE(someShort) << "no tab fits the window: the case this test is about does not happen";
    EXPECT_EQ(widths, QList<int>(widths.size(), widths.first()));
}

// What `widget` stands on: the nearest opaque card around it (or the white page), with the
// translucent cards in between laid over it.
QColor backgroundOf(const QWidget *widget)
{
    QList<QColor> layers; // innermost first
    QColor base = color::white;
    for (const QWidget *up = widget; up; up = up->parentWidget()) {
        const auto *card = qobject_cast<const Card *>(up);
        if (!card)
            continue;
        if (card->fill().alpha() == 255) {
            base = card->fill();
            break;
        }
        layers.append(card->fill());
    }
    for (auto layer = layers.crbegin(); layer != layers.crend(); ++layer)
        base = test::over(*layer, base);
    return base;
}

// The labels `root` shows that read less than WCAG AA asks of text against what they stand on:
// 4.5:1, or 3:1 for large text (24 px, or 19 px bold).
QStringList unreadable(QWidget *root)
{
    QStringList found;
    const QList<QLabel *> labels = root->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (!label->isVisible() || label->text().trimmed().isEmpty() || label->objectName() == u"toast")
            continue;
        const QColor text = label->palette().color(QPalette::WindowText);
        const QColor background = backgroundOf(label);
        const QFont font = label->font();
        const bool large = font.pixelSize() >= 24 || (font.pixelSize() >= 19 && font.weight() >= QFont::Bold);
        const double ratio = color::contrast(text, background);
        if (ratio < (large ? 3.0 : 4.5))
            found.append(QStringLiteral("%1 (%2 on %3): %4")
                             .arg(label->text(), text.name(QColor::HexArgb), background.name())
                             .arg(ratio, 0, 'f', 2));
    }
    return found;
}

// Every text on every tab of the busy machine reads at 4.5:1 against what it stands on.
TEST(TextContrast, EveryLabelOnEveryTab)
{
    QTemporaryDir userHome;
    test::ToolRoot tools;
    test::HomeFixture fixture;
    fixture.runner = Runner(tools.path());
    fixture.userHome = userHome.path();
    // The busy machine with one more app on top, paused below: it shows its yellow "in pausa".
    // Its pid is beyond any kernel's limit, so pausing it signals nothing real.
    Group paused = test::manyGroups(1).first();
    paused.mem = 20 * test::GiB;
    fixture.probe->next = [paused] {
        Reading reading = test::busyDeveloper();
        reading.groups.prepend(paused);
        return std::make_shared<const Reading>(reading);
    };
    HomeScreen &home = fixture.show();
    home.monitor().actions().togglePause(paused);
    for (int tab = 0; tab < tabCount; ++tab) {
        home.selectTab(Tab(tab));
        if (auto *cleanup = qobject_cast<CleanupSection *>(home.section(Tab::cleanup))) {
            ASSERT_TRUE(test::waitUntil([cleanup] { return cleanup->candidates().has_value(); }));
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QStringList found = unreadable(&home);
        EXPECT_TRUE(found.isEmpty()) << "tab " << tab << ":\n" << found.join(u'\n').toStdString();
    }
}

// A home with many old projects, each with its node_modules: a long list of candidates.
void manyProjects(const QString &home, int count)
{
    const QDateTime old = QDateTime::currentDateTime().addDays(-200);
    for (int i = 0; i < count; ++i) {
        const QString project = home + QStringLiteral("/Progetti/progetto-%1").arg(i, 2, 10, QChar(u'0'));
        for (const QString &file : QStringList{project + QStringLiteral("/package.json"), project + QStringLiteral("/node_modules/x/index.js")}) {
            QDir().mkpath(QFileInfo(file).path());
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(4096 * (i + 1), 'x'));
            out.flush();
            out.setFileTime(old, QFileDevice::FileModificationTime);
        }
    }
}

struct CleanupTab : ::testing::Test
{
    QTemporaryDir userHome;
    test::ToolRoot tools; // no docker or xcrun from this machine
    test::HomeFixture fixture;
    CleanupSection *section = nullptr;

    HomeScreen &showListed()
    {
        fixture.runner = Runner(tools.path());
        fixture.platform = Platform::Linux;
        fixture.userHome = userHome.path();
        HomeScreen &home = fixture.show();
        home.resize(smallestWidth, 700);
        home.selectTab(Tab::cleanup);
        section = qobject_cast<CleanupSection *>(home.section(Tab::cleanup));
        EXPECT_NE(section, nullptr);
        if (section) {
            EXPECT_TRUE(test::waitUntil([this] { return section->candidates().has_value(); }, 30000));
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return home;
    }
};

// However long the list, the clean button stays in sight under the page; on another tab it goes.
TEST_F(CleanupTab, CleanBarStaysInSightUnderTheList)
{
    manyProjects(userHome.path(), 24);
    HomeScreen &home = showListed();
    ASSERT_GE(section->candidates()->size(), 24);
    QWidget *bar = section->cleanBar();
    ASSERT_TRUE(bar->isVisible());
    auto *clean = bar->findChild<QPushButton *>(QStringLiteral("cleanupClean"));
    ASSERT_NE(clean, nullptr);
    EXPECT_TRUE(clean->isVisible());
    EXPECT_TRUE(home.bottomBar()->isAncestorOf(bar));
    // The button stands between the bottom of the scrolling page and the bottom of the window.
    const QRect button(clean->mapTo(&home, QPoint(0, 0)), clean->size());
    const QRect view(home.scrollArea()->mapTo(&home, QPoint(0, 0)), home.scrollArea()->size());
    EXPECT_GE(button.top(), view.bottom());
    EXPECT_LE(button.bottom(), home.rect().bottom());
    // The list itself goes on below the window.
    EXPECT_GT(home.scrollArea()->verticalScrollBar()->maximum(), 0);
    test::savePng(&home, QStringLiteral("cleanup-bar"));

    home.selectTab(Tab::disk);
    EXPECT_FALSE(home.bottomBar()->isVisible());
    home.selectTab(Tab::cleanup);
    EXPECT_TRUE(home.bottomBar()->isVisible());
}

// A rescan (after a cleaning, or "Rianalizza") leaves the page where the user had scrolled it.
TEST_F(CleanupTab, ScrollPositionSurvivesARescan)
{
    manyProjects(userHome.path(), 24);
    HomeScreen &home = showListed();
    QScrollBar *scroll = home.scrollArea()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 400);
    scroll->setValue(400);
    section->rescan();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->value(), 400) << "while scanning";
    ASSERT_TRUE(test::waitUntil([this] { return section->candidates().has_value(); }, 30000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->value(), 400) << "with the new list";
}

} // namespace
} // namespace zoradoza
