#include "app/screens/homescreen.h"

#include "app/platform/words.h"
#include "app/screens/banner.h"
#include "app/screens/dialogs.h"
#include "app/screens/disktab.h"
#include "app/screens/footer.h"
#include "app/screens/header.h"
#include "app/screens/overview.h"
#include "app/screens/ram.h"
#include "app/screens/sections.h"
#include "app/screens/tabs.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace zoradoza {

namespace {

constexpr int pageWidth = 760;

QStringList tabLabels()
{
    return {QCoreApplication::translate("HomeScreen", "Panoramica"),
            QStringLiteral("RAM"),
            QStringLiteral("CPU"),
            QCoreApplication::translate("HomeScreen", "Disco"),
            QCoreApplication::translate("HomeScreen", "Pulizia"),
            QCoreApplication::translate("HomeScreen", "Avvio")};
}

} // namespace

HomeScreen::HomeScreen(HomeState::Options options, std::chrono::milliseconds toastTime, QWidget *parent)
    : QWidget(parent)
    , m_state(new HomeState(std::move(options), this))
    , m_message(makeLabel(QString(), mono(13), this))
    , m_scroll(new QScrollArea(this))
    , m_page(new QWidget(m_scroll))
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
    m_footer = new BrenvaldFooter(column);
    m_bodySlot = new QVBoxLayout;
    m_bodySlot->setContentsMargins(0, 0, 0, 0);
    m_sectionSlot = new QVBoxLayout;
    m_sectionSlot->setContentsMargins(0, 0, 0, 0);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 28, 24, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addSpacing(8);
    layout->addWidget(m_live);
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

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_message);
    outer->addWidget(m_scroll);

    QPointer<HomeScreen> screen = this;
    m_state->setConfirm([screen](QString title, QString text, QString confirmLabel) {
        return _confirm(screen.data(), std::move(title), std::move(text), std::move(confirmLabel));
    });
    connect(m_state, &HomeState::changed, this, &HomeScreen::sync);
    connect(m_state, &HomeState::toast, this, [this, toastTime](const QString &text) { _toast(this, text, toastTime); });
    connect(m_tabs, &Tabs::onSelect, m_state, &HomeState::selectTab);
    connect(m_banner, &UpdateBanner::openRequested, m_state, &HomeState::openUrl);
    connect(m_footer, &BrenvaldFooter::openRequested, m_state, &HomeState::openUrl);
    for (int i = 0; i < int(tabLabels().size()); ++i) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), this);
        connect(shortcut, &QShortcut::activated, m_state, [this, i] { m_state->selectTab(i); });
    }
    sync();
}

QWidget *HomeScreen::section(int index) const
{
    if (index == 4)
        return m_cleanup;
    if (index == 5)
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
        setLabel(m_message, state.error().value_or(tr("Sto guardando il %1…").arg(translated(words().machine))),
                 state.error() ? color::bad : color::secondary);
        m_scroll->hide();
        m_message->show();
        return;
    }
    m_message->hide();
    m_scroll->show();
    m_banner->setUpdate(state.update());
    m_bannerGap->setVisible(state.update().has_value());
    m_tabs->setSelected(state.tab());
    showBody(state.tab());

    // Sections are created on their first visit and then only hidden while another tab is shown.
    if (state.visited().contains(4) && !m_cleanup) {
        m_cleanup = makeCleanupSection(state.platform(), state.runner(), m_page);
        m_sectionSlot->addWidget(m_cleanup);
        m_cleanup->show();
    }
    if (state.visited().contains(5) && !m_startup) {
        m_startup = makeStartupSection(m_state->startupEnv(), m_page);
        m_sectionSlot->addWidget(m_startup);
        m_startup->show();
    }
    if (m_cleanup)
        m_cleanup->setVisible(state.tab() == 4);
    if (m_startup)
        m_startup->setVisible(state.tab() == 5);

    if (m_body)
        m_body->sync(state);
}

void HomeScreen::showBody(int tab)
{
    if (tab == m_bodyTab)
        return;
    // A body belongs to its tab: leaving the tab drops it, and coming back starts it afresh.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    m_bodyTab = tab;
    switch (tab) {
    case 0:
        m_body = new OverviewTab(*m_state, m_page);
        break;
    case 1:
        m_body = new RamTab(*m_state, m_page);
        break;
    case 2:
        m_body = new CpuTab(*m_state, m_page);
        break;
    case 3:
        m_body = new DiskTab(*m_state, m_page);
        break;
    default:
        return;
    }
    m_bodySlot->addWidget(m_body);
    // Shown now rather than on the layout's next pass, so the page never goes blank in between.
    m_body->show();
}

} // namespace zoradoza
