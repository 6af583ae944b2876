#pragma once

#include "app/monitor/homestate.h"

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
// kept-alive sections and the footer. It owns its state and redraws in place on every change.
class HomeScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeScreen)

public:
    // `toastTime`: how long the messages at the bottom of the window stay.
    explicit HomeScreen(HomeState::Options options, std::chrono::milliseconds toastTime = std::chrono::seconds(3),
                        QWidget *parent = nullptr);

    HomeState &state() const { return *m_state; }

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
    void sync();
    void showBody(Tab tab);
    // Hides `part`; a focus inside it goes to the tab bar.
    void hideKeepingFocus(QWidget *part);
    // Puts the footer after the bodies and sections for assistive technology.
    void footerLast();
    // The controls Tab goes through, in the order the page shows them.
    QList<QWidget *> focusOrder() const;

    HomeState *m_state;
    QLabel *m_message;
    QScrollArea *m_scroll;
    QWidget *m_page;
    QWidget *m_bottom;
    QVBoxLayout *m_bottomSlot;
    Header *m_header;
    LiveDot *m_live;
    QLabel *m_replayNote = nullptr;
    UpdateBanner *m_banner;
    QWidget *m_bannerGap;
    Tabs *m_tabs;
    QVBoxLayout *m_bodySlot;
    QVBoxLayout *m_sectionSlot;
    BrenvaldFooter *m_footer;
    TabBody *m_body = nullptr;
    std::optional<Tab> m_bodyTab;
    QWidget *m_cleanup = nullptr;
    QWidget *m_startup = nullptr;
    bool m_started = false;
    // A state change while the screen is hidden is drawn when it is shown again.
    bool m_stale = false;
};

} // namespace zoradoza
