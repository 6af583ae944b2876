#include "app/screens/homescreen.h"

#include "app/platform/words.h"
#include "app/screens/banner.h"
#include "app/screens/dialogs.h"
#include "app/screens/elements.h"
#include "app/screens/disktab.h"
#include "app/screens/focusorder.h"
#include "app/screens/footer.h"
#include "app/screens/header.h"
#include "app/screens/cputab.h"
#include "app/screens/overviewtab.h"
#include "app/screens/ramtab.h"
#include "app/screens/sections.h"
#include "app/screens/tabbody.h"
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
    QStringList labels;
    for (int tab = 0; tab < tabCount; ++tab)
        labels.append(tabLabel(Tab(tab)));
    return labels;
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

// What the disk tab works with: the screen's platform, tools and places, the folders the sizes
// list; a chosen folder goes to the folder sizes.
DiskTabOptions diskTabOptions(const HomeScreen::Options &options, FolderSizes &sizes, std::optional<QString> actionsOff)
{
    QStringList shown;
    for (const Folder &folder : sizes.folders())
        shown.append(folder.path);
    return {
        .platform = options.platform,
        .runner = options.runner,
        .places = {.user = options.places, .shown = shown},
        .folderAdded = [guard = QPointer<FolderSizes>(&sizes)](const QString &path) {
            // The chooser may answer after the window has gone.
            if (guard)
                guard->addFolder(path);
        },
        .folderRemoved = [guard = QPointer<FolderSizes>(&sizes)](const QString &path) {
            if (guard)
                guard->removeFolder(path);
        },
        .actionsOff = std::move(actionsOff),
    };
}

} // namespace

HomeScreen::HomeScreen(Options options, std::chrono::milliseconds toastTime, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_monitor(new Monitor(std::move(m_options.monitor), this))
    , m_message(makeLabel(QString(), mono(13), this))
    , m_scroll(new QScrollArea(this))
    , m_page(new QWidget(m_scroll))
    , m_bottom(new QWidget(this))
    , m_bottomSlot(new QVBoxLayout)
{
    if (!m_options.rereadPlaces)
        m_options.rereadPlaces = [places = m_options.places] { return places; };
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setContentsMargins(24, 24, 24, 24);
    buildPage();
    buildBottomBar();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_message);
    outer->addWidget(m_scroll);
    outer->addWidget(m_bottom);

    connectMonitor(toastTime);
    connect(m_tabs, &Tabs::onSelect, this, [this](int index) { selectTab(Tab(index)); });
    connect(m_banner, &UpdateBanner::openRequested, this, &HomeScreen::openUrl);
    connect(m_footer, &BrenvaldFooter::openRequested, this, &HomeScreen::openUrl);
    addTabKeys();
    sync();
}

void HomeScreen::buildPage()
{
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
    if (m_options.replay) {
        m_live->setReplay();
        m_replayNote = makeLabel(tr("Replica di una macchina registrata (%1): i numeri sono quelli registrati e nessuna "
                                    "azione tocca questo computer.")
                                     .arg(m_options.runner.toolRoot()),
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
}

void HomeScreen::buildBottomBar()
{
    // The section's bar in a column as wide as the page's and as far from the edges (the scroll
    // bar's room included). It has no height while the bar is hidden.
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
}

void HomeScreen::connectMonitor(std::chrono::milliseconds toastTime)
{
    AppActions &actions = m_monitor->actions();
    QPointer<HomeScreen> screen = this;
    actions.setConfirm([screen](QString title, QString text, QString confirmLabel) {
        return askToConfirm(screen.data(), std::move(title), std::move(text), std::move(confirmLabel));
    });
    connect(&m_monitor->loop(), &MonitorLoop::changed, this, &HomeScreen::sync);
    connect(&actions, &AppActions::changed, this, &HomeScreen::sync);
    connect(&m_monitor->folders(), &FolderSizes::changed, this, &HomeScreen::sync);
    connect(&m_monitor->chores(), &Chores::changed, this, &HomeScreen::sync);
    connect(&actions, &AppActions::toast, this, [this, toastTime](const QString &text) { showToast(this, text, toastTime); });
    connect(&actions, &AppActions::notShown, this, [this](const QString &path) { sayNotShown(this, path); });
}

void HomeScreen::addTabKeys()
{
    const TabKeys keys = tabKeys(m_options.platform);
    for (int i = 0; i < tabCount; ++i) {
        auto *shortcut = new QShortcut(QKeySequence(keys.number | Qt::Key(Qt::Key_1 + i)), this);
        connect(shortcut, &QShortcut::activated, this, [this, i] { selectTab(Tab(i)); });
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
        connect(shortcut, &QShortcut::activated, this,
                [this, by = step.second] { selectTab(Tab((int(m_tab) + by + tabCount) % tabCount)); });
    }
}

void HomeScreen::selectTab(Tab tab)
{
    m_tab = tab;
    m_visited.insert(tab);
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
        m_monitor->start();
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
    if (!isVisible() && m_monitor->loop().running()) {
        m_stale = true;
        return;
    }
    const MonitorLoop &loop = m_monitor->loop();
    if (!loop.reading()) {
        setLabel(m_message, loop.error().value_or(tr("Sto guardando il %1…").arg(translated(wordsOf(m_options.platform).machine))),
                 loop.error() ? color::badText : color::secondary);
        m_scroll->hide();
        m_bottom->hide();
        m_message->show();
        return;
    }
    m_message->hide();
    m_scroll->show();
    const std::optional<Update> &update = m_monitor->chores().update();
    m_banner->setUpdate(update);
    m_bannerGap->setVisible(update.has_value());
    m_tabs->setSelected(int(m_tab));
    showBody(m_tab);
    makeSections();
    for (QWidget *section : {m_cleanup, m_startup}) {
        if (section && !section->isHidden() && section != this->section(m_tab))
            hideKeepingFocus(section);
    }
    if (QWidget *shown = section(m_tab))
        shown->show();
    if (m_tab == Tab::cleanup && m_cleanup)
        m_bottom->show();
    else if (!m_bottom->isHidden())
        hideKeepingFocus(m_bottom);

    if (m_body)
        m_body->sync();
}

void HomeScreen::makeSections()
{
    // Sections are created on their first visit and then only hidden while another tab is shown.
    if (m_visited.contains(Tab::cleanup) && !m_cleanup) {
        const CleanupParts parts
            = makeCleanupSection(m_options.places, m_options.rereadPlaces, m_options.runner, m_options.replay, m_page,
                                 [target = QPointer<FolderSizes>(&m_monitor->folders())](const QStringList &paths) {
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
    if (m_visited.contains(Tab::startup) && !m_startup) {
        m_startup = makeStartupSection(m_options.startup, m_page);
        m_sectionSlot->addWidget(m_startup);
        m_startup->show();
        footerLast();
    }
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
    m_body = makeBody(tab);
    if (!m_body)
        return;
    m_bodySlot->addWidget(m_body);
    // Shown now rather than on the layout's next pass, so the page never goes blank in between.
    m_body->show();
    footerLast();
}

TabBody *HomeScreen::makeBody(Tab tab)
{
    const MonitorLoop &loop = m_monitor->loop();
    AppActions &actions = m_monitor->actions();
    const Words &words = wordsOf(m_options.platform);
    switch (tab) {
    case Tab::overview:
        return new OverviewTab(loop, actions, words, m_page);
    case Tab::ram:
        return new RamTab(loop, actions, words, m_page);
    case Tab::cpu:
        return new CpuTab(loop, actions, words, m_page);
    case Tab::disk: {
        FolderSizes &sizes = m_monitor->folders();
        auto *disk = new DiskTab(diskTabOptions(m_options, sizes, actions.actionsOff()), loop, sizes, m_page);
        connect(disk, &DiskTab::openRequested, this, &HomeScreen::openUrl);
        return disk;
    }
    case Tab::cleanup:
    case Tab::startup:
        break;
    }
    return nullptr;
}

void HomeScreen::openUrl(const QString &url)
{
    if (m_options.urlOpener)
        m_options.urlOpener->open(url);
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

bool HomeScreen::focusNextPrevChild(bool next)
{
    const QList<QWidget *> order = focusOrder(this, m_bottom);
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
