#pragma once

#include "app/platform/words.h"
#include "app/screens/elements.h"

#include <QList>
#include <QSet>
#include <QWidget>

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace zoradoza {

class HomeState;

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

    friend bool operator==(const ActionEntry &, const ActionEntry &) = default;
};
// The entries of the actions menu of `group`, in order; `words` name the file manager.
QList<ActionEntry> actionEntries(const Group &group, bool paused, const Words &words);

// One app: name and detail at the left, figure and badge at the right, then the actions menu.
class AppRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppRow)

public:
    AppRow(bool byCpu, bool dark, const Words &words, QWidget *parent = nullptr);
    void setGroup(const Group &group, bool paused);

    ElidedLabel *name() const { return m_name; }
    ElidedLabel *detail() const { return m_detail; }
    QLabel *figure() const { return m_figure; }
    QLabel *second() const { return m_second; }
    QToolButton *menuButton() const { return m_menuButton; }
    QMenu *menu() const { return m_menu; }

Q_SIGNALS:
    void closeRequested(const Group &group, bool force);
    void pauseRequested(const Group &group);
    void revealRequested(const Group &group);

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
    ElidedLabel *m_name;
    ElidedLabel *m_detail;
    QLabel *m_figure;
    QLabel *m_second;
    QToolButton *m_menuButton;
    QMenu *m_menu;
};

// Up to a given number of app rows, refilled in place on every update: the rows are kept, so an
// open menu, hover and scroll position survive a refresh. A row's menu button that has the focus
// hands it to the row its app moves to, or, when the app has gone, keeps it at its place.
class RowList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RowList)

public:
    RowList(bool byCpu, bool dark, const Words &words, QWidget *parent = nullptr);
    void setGroups(const QList<Group> &groups, const QSet<QString> &paused);
    // The rows in use, in order.
    QList<AppRow *> rows() const;
    // The app of each row in use, in order.
    const QList<Group> &groups() const { return m_groups; }

Q_SIGNALS:
    void closeRequested(const Group &group, bool force);
    void pauseRequested(const Group &group);
    void revealRequested(const Group &group);

private:
    bool m_byCpu;
    bool m_dark;
    const Words &m_words;
    QVBoxLayout *m_layout;
    QList<AppRow *> m_pool;
    QList<Group> m_groups;
    qsizetype m_used = 0;
};

// Hands the row actions of `rows` to the home state: close, force, pause or resume, reveal.
void connectActions(RowList *rows, HomeState &state);

} // namespace zoradoza
