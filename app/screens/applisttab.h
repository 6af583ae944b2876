#pragma once

#include "app/screens/tabbody.h"
#include "app/screens/tile.h"

class QLabel;

namespace zoradoza {

class AppActions;
class MonitorLoop;
class RowList;
struct Words;

// A line of advice and the colour it is drawn in.
struct Advice
{
    QString text;
    QColor color;

    friend bool operator==(const Advice &, const Advice &) = default;
};

// The apps of a reading, heaviest memory first, at most this many.
inline constexpr qsizetype maxRows = 25;

// Two tiles, a line of advice and up to `maxRows` app rows: the body of "RAM" and "CPU". Its rows
// act through `actions`.
class AppListTab : public TabBody
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppListTab)

public:
    TileRow *tiles() const { return m_tiles; }
    QLabel *advice() const { return m_advice; }
    RowList *rows() const { return m_rows; }

protected:
    // `words` name the machine and the file manager in the rows' menus.
    AppListTab(const MonitorLoop &loop, AppActions &actions, const Words &words, bool byCpu, QWidget *parent);
    // Shows the tiles, the advice and the first `maxRows` of `groups`.
    void display(const QList<TileData> &tiles, const Advice &advice, const QList<Group> &groups,
                 const QSet<QString> &paused);

    const MonitorLoop &loop() const { return m_loop; }
    const AppActions &actions() const { return m_actions; }

private:
    const MonitorLoop &m_loop;
    const AppActions &m_actions;
    TileRow *m_tiles;
    QLabel *m_advice;
    RowList *m_rows;
};

} // namespace zoradoza
