#include "app/screens/homescreen.h"

#include "app/platform/words.h"
#include "app/screens/banner.h"
#include "app/screens/dialogs.h"
#include "app/screens/elements.h"
#include "app/screens/disktab.h"
#include "app/screens/footer.h"
#include "app/screens/header.h"
#include "app/screens/overview.h"
#include "app/screens/ram.h"
#include "app/screens/sections.h"
#include "app/screens/tabs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace zoradoza {

namespace {

constexpr int pageWidth = 760;
// The room at either side of the page; small, so the six tab labels keep a readable size in the
// narrowest window.
constexpr int pageMargin = 16;

QStringList tabLabels()
{
    return {QCoreApplication::translate("HomeScreen", "Panoramica"),
            QStringLiteral("RAM"),
            QStringLiteral("CPU"),
            QCoreApplication::translate("HomeScreen", "Disco"),
            QCoreApplication::translate("HomeScreen", "Pulizia"),
            QCoreApplication::translate("HomeScreen", "Avvio")};
}

// The keys that switch tabs from anywhere in the window. On macOS Qt names the Command key
// Qt::CTRL and the Control key Qt::META: Command+1-6 choose a tab there, as Alt+1-6 do on Linux,
// and on both the Control key with Tab or Page Up/Down steps through the tabs.
struct TabKeys
{
    Qt::Modifier number;
    Qt::Modifier control;
};

TabKeys tabKeys(Platform platform)
{
    if (platform == Platform::Mac)
        return {.number = Qt::CTRL, .control = Qt::META};
    return {.number = Qt::ALT, .control = Qt::CTRL};
}

} // namespace

HomeScreen::HomeScreen(HomeState::Options options, std::chrono::milliseconds toastTime, QWidget *parent)
    : QWidget(parent)
    , m_state(new HomeState(std::move(options), this))
    , m_message(makeLabel(QString(), mono(13), this))
    , m_scroll(new QScrollArea(this))
    , m_page(new QWidget(m_scroll))
    , m_bottom(new QWidget(this))
    , m_bottomSlot(new QVBoxLayout)
{
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setContentsMargins(24, 24, 24, 24);

    // The page: one centred column of at most `pageWidth`.
    auto *column = new QWidget(m_page);
    column->setMaximumWidth(pageWidth);
    m_header = new Header(tr("Perché è lento?"), column);
    m_live = new LiveDot(column);
    m_banner = new UpdateBanner(column);
    m_tabs = new Tabs(tabLabels(), column);
    m_tabs->setAccessibleName(tr("Sezioni"));
    m_footer = new BrenvaldFooter(column);
    m_bodySlot = new QVBoxLayout;
    m_bodySlot->setContentsMargins(0, 0, 0, 0);
    m_sectionSlot = new QVBoxLayout;
    m_sectionSlot->setContentsMargins(0, 0, 0, 0);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(pageMargin, 28, pageMargin, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addSpacing(8);
    layout->addWidget(m_live);
    // A replay tells so on every tab, above them: its figures are a recording and no action
    // of it touches this machine.
    if (m_state->replay()) {
        m_live->setReplay();
        m_replayNote = makeLabel(tr("Replica di una macchina registrata (%1): i numeri sono quelli registrati e nessuna "
                                    "azione tocca questo computer.")
                                     .arg(m_state->runner().toolRoot()),
                                 mono(11, color::accentText), column);
        m_replayNote->setObjectName(QStringLiteral("replayNote"));
        m_replayNote->setWordWrap(true);
        layout->addSpacing(8);
        layout->addWidget(m_replayNote);
    }
    layout->addSpacing(18);
    layout->addWidget(m_banner);
    m_bannerGap = new QWidget(column);
    m_bannerGap->setFixedHeight(14);
    m_bannerGap->hide();
    layout->addWidget(m_bannerGap);
    layout->addWidget(m_tabs);
    layout->addSpacing(20);
    layout->addLayout(m_bodySlot);
    layout->addLayout(m_sectionSlot);
    layout->addStretch();
    layout->addWidget(m_footer);

    auto *centre = new QHBoxLayout(m_page);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch();
    centre->addWidget(column, 1);
    centre->addStretch();

    m_scroll->setWidget(m_page);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar's room is always there: a tab short enough to need no scrolling would otherwise
    // widen the page and move everything on it sideways.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes straight to the controls; the page still scrolls with the keys they pass on, and
    // follows the focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);

    // The strip under the page: the section's bar in a column as wide as the page's and as far
    // from the edges (the scroll bar's room included). It has no height while the bar is hidden.
    m_bottom->setObjectName(QStringLiteral("bottomBar"));
    auto *bottomColumn = new QWidget(m_bottom);
    bottomColumn->setMaximumWidth(pageWidth);
    m_bottomSlot->setContentsMargins(pageMargin, 0, pageMargin, 0);
    bottomColumn->setLayout(m_bottomSlot);
    auto *bottom = new QHBoxLayout(m_bottom);
    bottom->setContentsMargins(0, 0, m_scroll->verticalScrollBar()->sizeHint().width(), 0);
    bottom->addStretch();
    bottom->addWidget(bottomColumn, 1);
    bottom->addStretch();
    m_bottom->hide();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_message);
    outer->addWidget(m_scroll);
    outer->addWidget(m_bottom);

    QPointer<HomeScreen> screen = this;
    m_state->setConfirm([screen](QString title, QString text, QString confirmLabel) {
        return askToConfirm(screen.data(), std::move(title), std::move(text), std::move(confirmLabel));
    });
    connect(m_state, &HomeState::changed, this, &HomeScreen::sync);
    connect(m_state, &HomeState::toast, this, [this, toastTime](const QString &text) { showToast(this, text, toastTime); });
    connect(m_state, &HomeState::notShown, this, [this](const QString &path) { sayNotShown(this, path); });
    connect(m_tabs, &Tabs::onSelect, m_state, [this](int index) { m_state->selectTab(Tab(index)); });
    connect(m_banner, &UpdateBanner::openRequested, m_state, &HomeState::openUrl);
    connect(m_footer, &BrenvaldFooter::openRequested, m_state, &HomeState::openUrl);
    const TabKeys keys = tabKeys(m_state->platform());
    for (int i = 0; i < tabCount; ++i) {
        auto *shortcut = new QShortcut(QKeySequence(keys.number | Qt::Key(Qt::Key_1 + i)), this);
        connect(shortcut, &QShortcut::activated, m_state, [this, i] { m_state->selectTab(Tab(i)); });
    }
    // Ctrl+Shift+Tab arrives as Backtab.
    const QList<std::pair<QKeySequence, int>> steps = {
        {QKeySequence(keys.control | Qt::Key_Tab), 1},
        {QKeySequence(keys.control | Qt::Key_PageDown), 1},
        {QKeySequence(keys.control | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(keys.control | Qt::Key_PageUp), -1},
    };
    for (const auto &step : steps) {
        auto *shortcut = new QShortcut(step.first, this);
        connect(shortcut, &QShortcut::activated, m_state,
                [this, by = step.second] { m_state->selectTab(Tab((int(m_state->tab()) + by + tabCount) % tabCount)); });
    }
    sync();
}

QWidget *HomeScreen::section(Tab tab) const
{
    if (tab == Tab::cleanup)
        return m_cleanup;
    if (tab == Tab::startup)
        return m_startup;
    return nullptr;
}

void HomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale) {
        m_stale = false;
        sync();
    }
    if (!m_started) {
        m_started = true;
        m_state->start();
    }
}

void HomeScreen::keyPressEvent(QKeyEvent *event)
{
    // Buttons take Enter only in dialogs; the page's buttons and check boxes let it through to here.
    auto *button = qobject_cast<QAbstractButton *>(window()->focusWidget());
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) == Qt::NoModifier;
    if (enter && plain && button && isAncestorOf(button) && button->isEnabled()) {
        button->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HomeScreen::sync()
{
    // Nobody sees the screen while the running app keeps it hidden: skip the drawing work
    // until it is shown again.
    if (!isVisible() && m_state->refreshTimerActive()) {
        m_stale = true;
        return;
    }
    const HomeState &state = *m_state;
    if (!state.reading()) {
        setLabel(m_message, state.error().value_or(tr("Sto guardando il %1…").arg(translated(state.words().machine))),
                 state.error() ? color::badText : color::secondary);
        m_scroll->hide();
        m_bottom->hide();
        m_message->show();
        return;
    }
    m_message->hide();
    m_scroll->show();
    m_banner->setUpdate(state.update());
    m_bannerGap->setVisible(state.update().has_value());
    m_tabs->setSelected(int(state.tab()));
    showBody(state.tab());

    // Sections are created on their first visit and then only hidden while another tab is shown.
    if (state.visited().contains(Tab::cleanup) && !m_cleanup) {
        const CleanupParts parts = makeCleanupSection(state.places(), state.rereadPlaces(), state.runner(), state.replay(), m_page,
                                                      [target = QPointer<HomeState>(m_state)](const QStringList &paths) {
                                                          if (target)
                                                              target->measureAgain(paths);
                                                      });
        m_cleanup = parts.section;
        m_sectionSlot->addWidget(m_cleanup);
        if (parts.bar)
            m_bottomSlot->addWidget(parts.bar);
        m_cleanup->show();
        footerLast();
    }
    if (state.visited().contains(Tab::startup) && !m_startup) {
        m_startup = makeStartupSection(m_state->startupEnv(), m_page);
        m_sectionSlot->addWidget(m_startup);
        m_startup->show();
        footerLast();
    }
    for (QWidget *section : {m_cleanup, m_startup}) {
        if (section && !section->isHidden() && section != this->section(state.tab()))
            hideKeepingFocus(section);
    }
    if (QWidget *shown = section(state.tab()))
        shown->show();
    if (state.tab() == Tab::cleanup && m_cleanup)
        m_bottom->show();
    else if (!m_bottom->isHidden())
        hideKeepingFocus(m_bottom);

    if (m_body)
        m_body->sync(state);
}

void HomeScreen::showBody(Tab tab)
{
    if (tab == m_bodyTab)
        return;
    // A body belongs to its tab: leaving the tab drops it, and coming back starts it afresh.
    if (m_body) {
        hideKeepingFocus(m_body);
        m_body->deleteLater();
        m_body = nullptr;
    }
    m_bodyTab = tab;
    switch (tab) {
    case Tab::overview:
        m_body = new OverviewTab(*m_state, m_page);
        break;
    case Tab::ram:
        m_body = new RamTab(*m_state, m_page);
        break;
    case Tab::cpu:
        m_body = new CpuTab(*m_state, m_page);
        break;
    case Tab::disk:
        m_body = new DiskTab(*m_state, m_page);
        break;
    case Tab::cleanup:
    case Tab::startup:
        return;
    }
    m_bodySlot->addWidget(m_body);
    // Shown now rather than on the layout's next pass, so the page never goes blank in between.
    m_body->show();
    footerLast();
}

void HomeScreen::hideKeepingFocus(QWidget *part)
{
    // The focus in a part that goes would jump to whatever follows it: the tab bar, which
    // switched the part, keeps it instead.
    const QWidget *focus = window()->focusWidget();
    const bool hadFocus = focus && part->isAncestorOf(focus);
    part->hide();
    if (hadFocus)
        m_tabs->setFocus(Qt::OtherFocusReason);
}

void HomeScreen::footerLast()
{
    // Bodies and sections are added after the footer, and assistive technology reads children in
    // the order they were added: the footer goes back to the end, where the page shows it.
    m_footer->raise();
}

QList<QWidget *> HomeScreen::focusOrder() const
{
    // The controls Tab can reach, as the page shows them: line by line from the top, and from the
    // left within a line (controls whose heights overlap stand on one line). Widgets are made in
    // another order: rows arrive with later readings, after the footer and after the buttons
    // under their lists.
    struct Place
    {
        QWidget *widget;
        QRect box;
    };
    QList<Place> places;
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *widget : children) {
        if (widget->window() != window() || !(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled()
            || !widget->isVisibleTo(this) || widget->focusProxy())
            continue;
        places.append({widget, QRect(widget->mapTo(this, QPoint(0, 0)), widget->size())});
    }
    // The strip under the page comes after all of the page, wherever the page is scrolled.
    const auto split = std::stable_partition(places.begin(), places.end(),
                                             [this](const Place &place) { return !m_bottom->isAncestorOf(place.widget); });
    QList<QWidget *> order;
    const auto lineByLine = [&order](QList<Place>::iterator begin, QList<Place>::iterator end) {
        std::stable_sort(begin, end, [](const Place &a, const Place &b) { return a.box.center().y() < b.box.center().y(); });
        for (auto first = begin; first != end;) {
            auto last = first + 1;
            while (last != end && last->box.top() <= first->box.bottom())
                ++last;
            std::stable_sort(first, last, [](const Place &a, const Place &b) { return a.box.left() < b.box.left(); });
            for (auto at = first; at != last; ++at)
                order.append(at->widget);
            first = last;
        }
    };
    lineByLine(places.begin(), split);
    lineByLine(split, places.end());
    return order;
}

bool HomeScreen::focusNextPrevChild(bool next)
{
    const QList<QWidget *> order = focusOrder();
    if (order.isEmpty())
        return QWidget::focusNextPrevChild(next);
    const qsizetype at = order.indexOf(window()->focusWidget());
    qsizetype to = 0;
    if (at < 0)
        to = next ? 0 : order.size() - 1;
    else
        to = (at + (next ? 1 : -1) + order.size()) % order.size();
    order[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace zoradoza
