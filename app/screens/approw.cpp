/*
 * Shows apps in a pool of reusable rows, each with a name, a detail line, figures and a menu of
 * actions. A reading enters through RowList::setGroups(): place() spreads it over the rows, or,
 * while holding() is true, it waits as pending and only apps already shown are refreshed, so no
 * row moves under the user's hand. When the pointer leaves or a menu closes, the pending reading
 * is placed if holding() allows it. A row's menu works on a snapshot of its app; the chosen entry
 * goes out as a signal that the list passes on and connectActions() delivers.
 */
#include "app/screens/approw.h"

#include "app/monitor/appactions.h"
#include "app/platform/words.h"
#include "app/reading/format.h"
#include "app/reading/verdict.h"
#include "app/reading/rules.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>
#include <utility>

namespace zoradoza {

namespace {

// Three dots in a row, drawn for the row's menu button.
QIcon threeDots(const QColor &colour)
{
    // The pixmap has two pixels per unit, 40 by 40, to stay sharp on dense screens, while painting
    // uses a 20 by 20 grid. The dots lie 5.5 apart around the centre 10 and, with radius 1.8,
    // reach from 2.7 to 17.3.
    constexpr int side = 20;
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const double x : {4.5, 10.0, 15.5})
        painter.drawEllipse(QPointF(x, side / 2.0), 1.8, 1.8);
    return QIcon(pixmap);
}

} // namespace

// The first state that applies wins: paused, then stuck, then the CPU figure, then idle. An app
// counts as idle only when its load is below idleCpu and it has run for more than longRun. NaN
// needs its own test because it fails the >= comparison and would otherwise pass for idle.
Badge badge(const Group &group, bool paused, bool dark)
{
    if (paused)
        return {.text = QCoreApplication::translate("AppRow", "in pausa"), .color = dark ? color::warn : color::warnText};
    if (group.stuck())
        return {.text = QCoreApplication::translate("AppRow", "bloccato?"), .color = dark ? color::bad : color::badText};
    if (group.cpu >= rules::idleCpu || std::isnan(group.cpu) || group.elapsed <= rules::longRun)
        return {.text = QStringLiteral("CPU ") + percent(group.cpu),
                .color = dark ? color::secondaryOnDark : color::secondary};
    return {.text = QCoreApplication::translate("AppRow", "inattivo"), .color = dark ? color::lightAccent : color::accentText};
}

// Joins only the parts that have something to say, in a fixed order. An elapsed time of 45 reads
// as under a minute, 60 goes through age(), and 0 or less adds nothing; a single process is not
// counted.
QString rowDetail(const Group &group)
{
    QStringList parts;
    // A small container mark and the image tell a container from the app of the same name.
    if (group.container)
        parts.append(QStringLiteral("▣ ") + group.container->image);
    if (group.launcher)
        parts.append(QCoreApplication::translate("AppRow", "avviato da %1").arg(displayName(*group.launcher)));
    if (group.elapsed >= 60)
        parts.append(QCoreApplication::translate("AppRow", "acceso da %1").arg(age(group.elapsed)));
    else if (group.elapsed > 0)
        parts.append(QCoreApplication::translate("AppRow", "acceso da meno di un minuto"));
    if (const QString waited = appWaitedText(group); !waited.isEmpty())
        parts.append(waited);
    if (group.count > 1)
        parts.append(QCoreApplication::translate("AppRow", "%n processi", nullptr, int(group.count)));
    if (!group.ports.empty()) {
        QStringList lowest;
        for (auto port = group.ports.begin(); port != group.ports.end() && lowest.size() < 3; ++port)
            lowest.append(QString::number(*port));
        parts.append(QCoreApplication::translate("AppRow", "porte %1").arg(lowest.join(QStringLiteral(", "))));
    }
    return parts.join(QStringLiteral(" · "));
}

// A reason in actionsOff comes before the app's own protection and is given to every entry.
// Protection alone switches off only the first three: the file of a system app can still be shown
// if its path is known. An app yields four entries, a container three.
QList<ActionEntry> actionEntries(const Group &group, bool paused, const Words &words, const std::optional<QString> &actionsOff)
{
    // Why closing and pausing are off, when they are.
    QString held = actionsOff.value_or(QString());
    if (held.isEmpty() && group.isProtected()) {
        held = group.name.compare(u"zoradoza", Qt::CaseInsensitive) == 0
            ? QCoreApplication::translate("AppRow", "È Zoradoza stesso: si chiude con Esci da Zoradoza.")
            : QCoreApplication::translate("AppRow", "Fa parte del sistema: chiuderlo o fermarlo bloccherebbe il %1.")
                  .arg(translated(words.machine));
    }
    const bool open = held.isEmpty();
    QList<ActionEntry> entries{
        {.text = QCoreApplication::translate("AppRow", "Chiudi"), .value = QStringLiteral("close"), .enabled = open, .reason = held},
        {.text = QCoreApplication::translate("AppRow", "Forza chiusura"), .value = QStringLiteral("force"), .enabled = open,
         .reason = held},
        {.text = paused ? QCoreApplication::translate("AppRow", "Riprendi") : QCoreApplication::translate("AppRow", "Metti in pausa"),
         .value = QStringLiteral("pause"),
         .enabled = open,
         .reason = held},
    };
    // A container lives in its engine's storage, not in a folder the user would open.
    if (!group.container) {
        const QString hidden = actionsOff ? *actionsOff
            : group.path.isEmpty()        ? QCoreApplication::translate("AppRow", "Non si sa da quale programma parte.")
                                          : QString();
        entries.append({.text = translated(words.showInFileManager), .value = QStringLiteral("reveal"),
                        .enabled = hidden.isEmpty(), .reason = hidden});
    }
    return entries;
}

AppRow::AppRow(bool byCpu, bool dark, const Words &words, QWidget *parent)
    : QWidget(parent)
    , m_byCpu(byCpu)
    , m_dark(dark)
    , m_words(words)
    , m_name(new ElidedLabel(this))
    , m_detail(new ElidedLabel(this))
    , m_figure(makeLabel(QString(), mono(14, dark ? color::lightAccent : color::accentText), this))
    , m_second(makeLabel(QString(), mono(11), this))
    , m_menuButton(new QToolButton(this))
    , m_menu(new QMenu(this))
    , m_menuTitle(makeLabel(QString(), sans(14, 700), m_menu))
    , m_titleAction(new QWidgetAction(m_menu))
{
    applyStyle(m_name, sans(15, 600, dark ? color::white : color::text));
    applyStyle(m_detail, mono(11, dark ? color::faintOnDark : color::secondary));
    m_figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_second->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_menuButton->setIcon(threeDots(dark ? color::withOpacity(color::white, 0.54) : color::secondary));
    m_menuButton->setIconSize(QSize(20, 20));
    m_menuButton->setToolTip(tr("Azioni"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setCursor(Qt::PointingHandCursor);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 4px; }"
                                               "QToolButton::menu-indicator { image: none; width: 0; }")
                                + focusRule(u"QToolButton", 4, 4, 8));
    m_menuButton->setMenu(m_menu);
    m_menuButton->installEventFilter(this);
    // The menu opens under the row's name, yet says whose it is: a heading that is no entry.
    m_menuTitle->setContentsMargins(12, 6, 12, 6);
    m_titleAction->setDefaultWidget(m_menuTitle);
    m_titleAction->setEnabled(false);
    m_menu->addAction(m_titleAction);
    m_menu->addSeparator();
    // A disabled entry says why it is off.
    m_menu->setToolTipsVisible(true);
    fillMenu();
    // The app is copied at the moment of opening, because m_group can change while the menu is up
    // and a chosen entry must act on the app the user saw. The entries are refilled after the copy
    // so that they match it.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        m_menuOpen = true;
        m_menuGroup = m_group;
        fillMenu();
        Q_EMIT menuOpened();
    });
    // Qt hides the menu before it triggers the chosen entry, so m_menuGroup is left as it is here:
    // the handler below still needs it.
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        m_menuOpen = false;
        Q_EMIT menuClosed();
    });
    connect(m_menu, &QMenu::triggered, this, [this](QAction *action) {
        // The entry's data, not its translated text, decides what to do. Resuming sends the same
        // signal as pausing, and a forced close differs from a plain one only in the flag.
        const QString value = action->data().toString();
        if (value.isEmpty())
            return;
        if (value == u"close")
            Q_EMIT closeRequested(m_menuGroup, false);
        else if (value == u"force")
            Q_EMIT closeRequested(m_menuGroup, true);
        else if (value == u"pause")
            Q_EMIT pauseRequested(m_menuGroup);
        else
            Q_EMIT revealRequested(m_menuGroup);
    });

    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(m_name);
    left->addWidget(m_detail);
    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(m_figure);
    right->addWidget(m_second);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(0);
    layout->addLayout(left, 1);
    layout->addSpacing(12);
    layout->addLayout(right);
    layout->addSpacing(6);
    layout->addWidget(m_menuButton, 0, Qt::AlignVCenter);
}

void AppRow::setGroup(const Group &group, bool paused)
{
    m_group = group;
    m_paused = paused;
    m_name->setFullText(displayName(group.name));
    m_detail->setFullText(rowDetail(group));
    const QString actions = tr("Azioni per %1").arg(displayName(group.name));
    if (m_menuButton->accessibleName() != actions) {
        m_menuButton->setAccessibleName(actions);
        m_menuButton->setToolTip(plainToolTip(actions));
    }
    // Each kind of list leads with its own figure. By CPU, memory comes second; by memory, the
    // badge does, so the badge appears only there.
    if (m_byCpu) {
        setLabel(m_figure, QStringLiteral("CPU ") + percent(group.cpu), m_dark ? color::lightAccent : color::accentText);
        setLabel(m_second, memoryText(group.mem), m_dark ? color::secondaryOnDark : color::secondary);
    } else {
        const Badge state = badge(group, paused, m_dark);
        setLabel(m_figure, memoryText(group.mem), m_dark ? color::lightAccent : color::accentText);
        setLabel(m_second, state.text, state.color);
    }
    // An open menu keeps the entries of the app it was opened for.
    if (!m_menuOpen) {
        m_menuGroup = group;
        fillMenu();
    }
}

void AppRow::setActionsOff(const std::optional<QString> &reason)
{
    m_actionsOff = reason;
    if (!m_menuOpen)
        fillMenu();
}

void AppRow::fillMenu()
{
    m_menuTitle->setText(displayName(m_menuGroup.name));
    // m_paused describes the row's present app. If setGroup() brought in another one while the
    // menu was open, the menu's app must not borrow that state.
    const QList<ActionEntry> entries
        = actionEntries(m_menuGroup, m_paused && m_menuGroup.name == m_group.name, m_words, m_actionsOff);
    // Menu actions are made once and then reused. Going from an app to a container, four entries
    // become three and the fourth is hidden; back at an app it is shown again without a new
    // action.
    for (qsizetype i = m_entries.size(); i < entries.size(); ++i)
        m_entries.append(m_menu->addAction(QString()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        m_entries[i]->setText(entries[i].text);
        m_entries[i]->setData(entries[i].value);
        m_entries[i]->setEnabled(entries[i].enabled);
        m_entries[i]->setToolTip(entries[i].reason);
        m_entries[i]->setVisible(true);
    }
    // A row that showed an app and now shows a container keeps the extra entry, hidden.
    for (qsizetype i = entries.size(); i < m_entries.size(); ++i)
        m_entries[i]->setVisible(false);
}

bool AppRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menuButton && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Menu) {
            // showMenu() returns only when the menu has closed. The key is then reported as
            // handled, so the button does not act on it too.
            m_menuButton->showMenu();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(m_dark ? color::withOpacity(color::white, 0.10) : color::divider, 1));
    painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

RowList::RowList(bool byCpu, bool dark, const Words &words, QWidget *parent)
    : QWidget(parent)
    , m_byCpu(byCpu)
    , m_dark(dark)
    , m_words(words)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void RowList::setGroups(const QList<Group> &groups, const QSet<QString> &paused)
{
    if (holding()) {
        m_pending.emplace(groups, paused);
        refreshInPlace(groups, paused);
        return;
    }
    // Dropped first, or an older waiting reading could later replace this one.
    m_pending.reset();
    place(groups, paused);
}

void RowList::setActionsOff(const std::optional<QString> &reason)
{
    m_actionsOff = reason;
    // Goes over the whole pool, hidden rows included, as they come back into use without being
    // told again.
    for (AppRow *row : std::as_const(m_pool))
        row->setActionsOff(reason);
}

void RowList::refreshInPlace(const QList<Group> &groups, const QSet<QString> &paused)
{
    // Matches by name and leaves positions as they are. With rows A, B, C and a reading of C, A,
    // D, rows A and C are updated, B keeps its old figures and D waits for place(). The map points
    // into `groups` and is used only within this call; of two groups with one name the later
    // counts.
    QHash<QString, const Group *> byName;
    for (const Group &group : groups)
        byName.insert(group.name, &group);
    for (qsizetype i = 0; i < m_used; ++i) {
        const Group *now = byName.value(m_groups[i].name);
        if (!now)
            continue;
        m_groups[i] = *now;
        m_pool[i]->setGroup(*now, paused.contains(now->name));
    }
}

void RowList::releaseIfFree()
{
    if (holding() || !m_pending)
        return;
    // The waiting reading is taken out before it is placed: the locals own it, and m_pending is
    // already empty should place() lead back here.
    const auto [groups, paused] = *std::exchange(m_pending, std::nullopt);
    place(groups, paused);
}

void RowList::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_pointerOver = true;
}

void RowList::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_pointerOver = false;
    releaseIfFree();
}

// Gives row i group i, growing the pool when needed and never shrinking it. The focused button is
// noted before any row changes, since hiding a focused widget makes Qt move the focus, and is
// found again by its app's name once the rows are filled.
void RowList::place(const QList<Group> &groups, const QSet<QString> &paused)
{
    // The row whose menu button has the focus, and its app.
    // The window's focus widget rather than hasFocus(): the window may be in the background.
    const QWidget *focus = window()->focusWidget();
    qsizetype focused = -1;
    for (qsizetype i = 0; i < m_used; ++i) {
        if (m_pool[i]->menuButton() == focus)
            focused = i;
    }
    const QString focusedApp = focused >= 0 ? m_groups[focused].name : QString();

    while (m_pool.size() < groups.size()) {
        auto *row = new AppRow(m_byCpu, m_dark, m_words, this);
        row->setActionsOff(m_actionsOff);
        connect(row, &AppRow::closeRequested, this, &RowList::closeRequested);
        connect(row, &AppRow::pauseRequested, this, &RowList::pauseRequested);
        connect(row, &AppRow::revealRequested, this, &RowList::revealRequested);
        connect(row, &AppRow::menuOpened, this, [this] { ++m_openMenus; });
        // Queued: a menu closes before its chosen entry is triggered, and the entry must still
        // find its row holding the app it was chosen for.
        connect(row, &AppRow::menuClosed, this, [this] {
            m_openMenus = qMax(0, m_openMenus - 1);
            // The pointer may have left the list while the menu covered it.
            m_pointerOver = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
            releaseIfFree();
        }, Qt::QueuedConnection);
        m_layout->addWidget(row);
        m_pool.append(row);
    }
    for (qsizetype i = 0; i < m_pool.size(); ++i) {
        // Filled before it is shown, so a returning row does not appear with its former app. Rows
        // past the end are hidden and keep their old group.
        if (i < groups.size())
            m_pool[i]->setGroup(groups[i], paused.contains(groups[i].name));
        m_pool[i]->setVisible(i < groups.size());
    }
    // m_groups[i] is the app of m_pool[i] for each i below m_used; refreshInPlace() and the focus
    // search above index both lists by this rule.
    m_used = groups.size();
    m_groups = groups;
    if (focused < 0 || groups.isEmpty())
        return;
    // Focus follows the app to its new place. If the app has left, focus stays at the same
    // position or goes to the last row: position 4 with 3 groups gives 2.
    qsizetype target = qMin(focused, groups.size() - 1);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (groups[i].name == focusedApp) {
            target = i;
            break;
        }
    }
    if (window()->focusWidget() != m_pool[target]->menuButton())
        m_pool[target]->menuButton()->setFocus(Qt::OtherFocusReason);
}

QList<AppRow *> RowList::rows() const
{
    return m_pool.first(m_used);
}

void connectActions(RowList *rows, AppActions &actions)
{
    // The guarded pointer makes requests do nothing once the actions are gone, and `rows` as
    // context ends the connections with the list. The group passed on is the menu's snapshot.
    QPointer<AppActions> target = &actions;
    QObject::connect(rows, &RowList::closeRequested, rows, [target](const Group &group, bool force) {
        if (target)
            target->close(group, force);
    });
    QObject::connect(rows, &RowList::pauseRequested, rows, [target](const Group &group) {
        if (target)
            target->togglePause(group);
    });
    QObject::connect(rows, &RowList::revealRequested, rows, [target](const Group &group) {
        if (target)
            target->reveal(group);
    });
}

} // namespace zoradoza
