#include "host/gui.h"
#include "host/mainwindow.h"
#include "host/statusicon.h"
#include "host/reopen.h"

#include <QCoreApplication>
#include <QEvent>

#include <QMenu>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

TEST(MainWindow, OpensAt560By820TitledZoradozaAndShrinksNoFurtherThan460By560)
{
    auto *content = new QWidget;
    MainWindow window(content);
    EXPECT_EQ(window.size(), QSize(560, 820));
    EXPECT_EQ(window.minimumSize(), QSize(460, 560));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zoradoza"));
    EXPECT_EQ(window.centralWidget(), content);
    window.show();
    window.resize(200, 200);
    EXPECT_EQ(window.size(), QSize(460, 560));
}

struct CloseCase
{
    const char *name;
    std::function<bool()> keepRunning;
    bool quits;
};

void PrintTo(const CloseCase &row, std::ostream *os)
{
    *os << row.name;
}

class MainWindowCloseTest : public ::testing::TestWithParam<CloseCase>
{
};

TEST_P(MainWindowCloseTest, HidesTheWindowAndQuitsOnlyWhenNothingKeepsTheAppRunning)
{
    QPointer<MainWindow> window = new MainWindow(new QWidget);
    window->setKeepRunning(GetParam().keepRunning);
    QSignalSpy quit(window.data(), &MainWindow::quitRequested);
    window->show();
    EXPECT_TRUE(window->close());
    ASSERT_FALSE(window.isNull()) << "the window must survive its closing";
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(quit.count(), GetParam().quits ? 1 : 0);
    delete window.data();
}

INSTANTIATE_TEST_SUITE_P(Closing, MainWindowCloseTest,
                         ::testing::Values(CloseCase{"keptRunning", [] { return true; }, false},
                                           CloseCase{"notKeptRunning", [] { return false; }, true},
                                           CloseCase{"nobodyAsked", nullptr, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The program's wiring of window and status item, driven by the monitor loop's calls and the user.
enum class Step { Update, Hide, Close, Open, Reopen };

struct LifetimeCase
{
    const char *name;
    std::vector<Step> steps;
    bool quits;
    bool windowShown;
};

void PrintTo(const LifetimeCase &row, std::ostream *os)
{
    *os << row.name;
}

class WindowLifetimeTest : public ::testing::TestWithParam<LifetimeCase>
{
};

TEST_P(WindowLifetimeTest, FollowsTheStatusItem)
{
    StatusIcon statusIcon([](QObject *parent) { return new QSystemTrayIcon(parent); });
    MainWindow window(new QWidget);
    // The application's activation events, as the platform delivers them on a Dock click.
    QObject application;
    ReopenWatch reopen;
    application.installEventFilter(&reopen);
    connectWindow(window, statusIcon, reopen);
    QSignalSpy quit(&window, &MainWindow::quitRequested);
    window.show();
    for (const Step step : GetParam().steps) {
        switch (step) {
        case Step::Update:
            statusIcon.update(1, QStringLiteral("t"), {});
            break;
        case Step::Hide:
            statusIcon.hide();
            break;
        case Step::Close:
            window.close();
            break;
        case Step::Open:
            statusIcon.menu()->actions().at(2)->trigger();
            break;
        case Step::Reopen: {
            QEvent activate(QEvent::ApplicationActivate);
            QCoreApplication::sendEvent(&application, &activate);
            break;
        }
        }
    }
    EXPECT_EQ(quit.count() > 0, GetParam().quits);
    EXPECT_EQ(window.isVisible(), GetParam().windowShown);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WindowLifetimeTest,
    ::testing::Values(
        LifetimeCase{"closedBeforeTheFirstReading", {Step::Close}, true, false},
        LifetimeCase{"closedWithTheItemShown", {Step::Update, Step::Close}, false, false},
        LifetimeCase{"reopenedFromTheMenu", {Step::Update, Step::Close, Step::Open}, false, true},
        // A click on the Dock icon of the running app brings the hidden window back.
        LifetimeCase{"reopenedFromTheDock", {Step::Update, Step::Close, Step::Reopen}, false, true},
        LifetimeCase{"reopenedWhileShown", {Step::Update, Step::Reopen}, false, true},
        LifetimeCase{"closedAfterHide", {Step::Update, Step::Hide, Step::Close}, true, false},
        // With the window hidden and the item gone nothing would reach the program any more.
        LifetimeCase{"itemGoneWhileClosed", {Step::Update, Step::Close, Step::Hide}, false, true},
        LifetimeCase{"closedAgainAfterTheItemWentAway", {Step::Update, Step::Close, Step::Hide, Step::Close}, true,
                     false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace zoradoza
