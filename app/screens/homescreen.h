#pragma once

#include "app/monitor/monitor.h"
#include "app/platform/places.h"
#include "app/platform/platform.h"
#include "app/platform/runner.h"
#include "app/platform/services.h"
#include "app/screens/tab.h"
#include "app/startup/inventory.h"

#include <QSet>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zoradoza {

class BrenvaldFooter;
class Header;
class LiveDot;
class TabBody;
class Tabs;
class UpdateBanner;

// The home screen: a waiting or error line until the first reading, then one scrolling page
// with the header, the live mark, the update banner, the tabs, the selected tab's body, the
// kept-alive sections and the footer. It owns the monitor, makes each part of the page with the
// logic that part reads, and redraws in place on every change of the monitor.
class HomeScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeScreen)

public:
    struct Options
    {
        // The engine the screens show and act through.
        Monitor::Options monitor;
        // Whose texts, keys, tools and folders the tabs and sections use: the host's choice,
        // this system's or a recorded Mac's replayed through `runner`.
        Platform platform = Platform::Linux;
        // Runs the sections' tools: the cleanup scan, the system data, the file manager.
        Runner runner;
        // The readings are a recorded machine played back through `runner`'s tool root: every
        // tab says so, and the cleanup lists the recording's home under the root.
        bool replay = false;
        // The user's places, read once by the host: the disk tab's home, what the "Pulizia" tab
        // scans and cleans; and how to read them again when a cleaning starts (none: they stay
        // as they are).
        Places places;
        PlacesReader rereadPlaces;
        // What the "Avvio" tab reads, handed to its section when the tab is first opened.
        StartupEnv startup;
        // Opens the web pages of the banner, the footer and the cards; none: nothing opens.
        std::shared_ptr<UrlOpener> urlOpener;
    };

    // `toastTime`: how long the messages at the bottom of the window stay.
    explicit HomeScreen(Options options, std::chrono::milliseconds toastTime = std::chrono::seconds(3),
                        QWidget *parent = nullptr);

    Monitor &monitor() const { return *m_monitor; }
    // Shows `tab` (its section is made on its first visit).
    void selectTab(Tab tab);
    Tab tab() const { return m_tab; }

    QLabel *message() const { return m_message; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *page() const { return m_page; }
    UpdateBanner *banner() const { return m_banner; }
    // The line above the tabs that says the readings are a recorded machine played back; none
    // for this machine.
    QLabel *replayNote() const { return m_replayNote; }
    Tabs *tabs() const { return m_tabs; }
    // The body of the selected tab, or nullptr for a tab whose content is a kept-alive section.
    TabBody *body() const { return m_body; }
    // The kept-alive section of the cleanup or startup tab, or nullptr while that tab was never
    // opened (and for the other tabs).
    QWidget *section(Tab tab) const;
    // The strip under the scrolling page that holds the selected section's bar (the cleanup's
    // clean button); hidden while no such bar is shown.
    QWidget *bottomBar() const { return m_bottom; }

protected:
    void showEvent(QShowEvent *event) override;
    // Enter on a focused button or check box that did not take it presses it, as Space does.
    void keyPressEvent(QKeyEvent *event) override;
    // Tab and Shift+Tab follow the page from top to bottom, whatever order widgets were made in.
    bool focusNextPrevChild(bool next) override;

private:
    // The page's column: header, live mark, replay note, banner, tabs, the slots of the bodies
    // and sections, footer; centred in the scrolling page.
    void buildPage();
    // The strip under the page that keeps the selected section's bar in sight.
    void buildBottomBar();
    // Redraws on the monitor's changes, and tells its messages and questions in this window.
    void connectMonitor(std::chrono::milliseconds toastTime);
    // The keys that choose a tab and step through them.
    void addTabKeys();
    void sync();
    void showBody(Tab tab);
    // The body of `tab`, made with the parts of the monitor it reads; none for a section's tab.
    TabBody *makeBody(Tab tab);
    // Makes the section of the cleanup or startup tab on its first visit.
    void makeSections();
    void openUrl(const QString &url);
    // Hides `part`; a focus inside it goes to the tab bar.
    void hideKeepingFocus(QWidget *part);
    // Puts the footer after the bodies and sections for assistive technology.
    void footerLast();

    Options m_options;
    Monitor *m_monitor;
    Tab m_tab = Tab::overview;
    QSet<Tab> m_visited;
    QLabel *m_message;
    QScrollArea *m_scroll;
    QWidget *m_page;
    QWidget *m_bottom;
    QVBoxLayout *m_bottomSlot;
    Header *m_header = nullptr;
    LiveDot *m_live = nullptr;
    QLabel *m_replayNote = nullptr;
    UpdateBanner *m_banner = nullptr;
    QWidget *m_bannerGap = nullptr;
    Tabs *m_tabs = nullptr;
    QVBoxLayout *m_bodySlot = nullptr;
    QVBoxLayout *m_sectionSlot = nullptr;
    BrenvaldFooter *m_footer = nullptr;
    TabBody *m_body = nullptr;
    std::optional<Tab> m_bodyTab;
    QWidget *m_cleanup = nullptr;
    QWidget *m_startup = nullptr;
    bool m_started = false;
    // A change while the screen is hidden is drawn when it is shown again.
    bool m_stale = false;
};

} // namespace zoradoza
