#pragma once

#include "app/platform/words.h"
#include "app/screens/elements.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>
#include <utility>

class QMenu;
class QToolButton;
class QVBoxLayout;
class QWidgetAction;

namespace zoradoza {

class AppActions;

// The state badge under a row's memory figure.
struct Badge
{
    QString text;
    QColor color;

    friend bool operator==(const Badge &, const Badge &) = default;
};

// The badge of `group`: paused, possibly stuck, its processor share, or idle. `dark` gives the
// colours of the dark verdict card.
Badge badge(const Group &group, bool paused, bool dark);
// The detail line of a row: launcher, running time, process count and lowest ports.
QString rowDetail(const Group &group);

// One entry of a row's actions menu.
struct ActionEntry
{
    QString text;
    QString value; // "close", "force", "pause" or "reveal"
    bool enabled = false;
    QString reason{}; // why it is disabled, shown as its tooltip; empty when enabled

    friend bool operator==(const ActionEntry &, const ActionEntry &) = default;
};
// The entries of the actions menu of `group`, in order; `words` name the machine and the file
// manager. `actionsOff` (a replayed machine) says why no entry may act.
QList<ActionEntry> actionEntries(const Group &group, bool paused, const Words &words,
                                 const std::optional<QString> &actionsOff = std::nullopt);

// One app: name and detail at the left, figure and badge at the right, then the actions menu.
class AppRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppRow)

public:
    AppRow(bool byCpu, bool dark, const Words &words, QWidget *parent = nullptr);
    void setGroup(const Group &group, bool paused);
    // Why no entry of the menu may act (a replayed machine); none: each entry by its app.
    void setActionsOff(const std::optional<QString> &reason);
    const Group &group() const { return m_group; }

    ElidedLabel *name() const { return m_name; }
    ElidedLabel *detail() const { return m_detail; }
    QLabel *figure() const { return m_figure; }
    QLabel *second() const { return m_second; }
    QToolButton *menuButton() const { return m_menuButton; }
    QMenu *menu() const { return m_menu; }
    // The menu's heading: the name of the app it is for.
    QLabel *menuTitle() const { return m_menuTitle; }
    // The menu's entries, after its heading, in order (a hidden one included).
    QList<QAction *> entryActions() const { return m_entries; }

Q_SIGNALS:
    void closeRequested(const Group &group, bool force);
    void pauseRequested(const Group &group);
    void revealRequested(const Group &group);
    void menuOpened();
    void menuClosed();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Enter and the Menu key open the actions menu of a focused menu button (Space already does).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillMenu();

    bool m_byCpu;
    bool m_dark;
    const Words &m_words;
    Group m_group;
    bool m_paused = false;
    // The group the open menu was opened for: a refresh may give this row another group while
    // the menu is open, and the choice belongs to the app the user saw.
    Group m_menuGroup;
    bool m_menuOpen = false;
    std::optional<QString> m_actionsOff;
    ElidedLabel *m_name;
    ElidedLabel *m_detail;
    QLabel *m_figure;
    QLabel *m_second;
    QToolButton *m_menuButton;
    QMenu *m_menu;
    QLabel *m_menuTitle;
    QWidgetAction *m_titleAction;
    QList<QAction *> m_entries;
};

// Up to a given number of app rows, refilled in place on every update: the rows are kept, so an
// open menu, hover and scroll position survive a refresh. A row's menu button that has the focus
// hands it to the row its app moves to, or, when the app has gone, keeps it at its place.
// While the pointer is over the list or one of its menus is open, the rows hold still: each keeps
// its app, whose figures go on changing, and a new order is shown once the pointer leaves and no
// menu is open, so a click never lands on an app that moved under it.
class RowList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RowList)

public:
    RowList(bool byCpu, bool dark, const Words &words, QWidget *parent = nullptr);
    void setGroups(const QList<Group> &groups, const QSet<QString> &paused);
    // Why no row may act (a replayed machine); none: each row by its app.
    void setActionsOff(const std::optional<QString> &reason);
    // The rows in use, in order.
    QList<AppRow *> rows() const;
    // The app of each row in use, in order.
    const QList<Group> &groups() const { return m_groups; }
    // The rows are holding still: the pointer is over them or a menu of theirs is open.
    bool holding() const { return m_pointerOver || m_openMenus > 0; }

Q_SIGNALS:
    void closeRequested(const Group &group, bool force);
    void pauseRequested(const Group &group);
    void revealRequested(const Group &group);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Shows `groups` in their own order.
    void place(const QList<Group> &groups, const QSet<QString> &paused);
    // Gives each shown row its app's figures from `groups`; an app no longer listed keeps its last.
    void refreshInPlace(const QList<Group> &groups, const QSet<QString> &paused);
    // Shows the latest update in its own order once nothing holds the rows.
    void releaseIfFree();

    bool m_byCpu;
    bool m_dark;
    const Words &m_words;
    QVBoxLayout *m_layout;
    QList<AppRow *> m_pool;
    QList<Group> m_groups;
    qsizetype m_used = 0;
    std::optional<QString> m_actionsOff;
    bool m_pointerOver = false;
    int m_openMenus = 0;
    // The latest update while the rows hold still.
    std::optional<std::pair<QList<Group>, QSet<QString>>> m_pending;
};

// Hands the row actions of `rows` to `actions`: close, force, pause or resume, reveal.
void connectActions(RowList *rows, AppActions &actions);

} // namespace zoradoza
