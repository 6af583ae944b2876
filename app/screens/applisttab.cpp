/*
 * Builds the tab's column once; display() then pushes each reading into the same tiles, advice
 * label and rows. Requests from the rows' menus reach the actions through connectActions().
 */
#include "app/screens/applisttab.h"

#include "app/monitor/appactions.h"
#include "app/screens/approw.h"

#include <QVBoxLayout>

namespace zoradoza {

namespace {

// Tiles, the advice line and the rows, one under the other.
void lay(QWidget *tab, TileRow *tiles, QLabel *advice, RowList *rows)
{
    advice->setWordWrap(true);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tiles);
    layout->addSpacing(16);
    layout->addWidget(advice);
    layout->addSpacing(12);
    layout->addWidget(rows);
}

} // namespace

AppListTab::AppListTab(const MonitorLoop &loop, AppActions &actions, const Words &words, bool byCpu, QWidget *parent)
    : TabBody(parent)
    , m_loop(loop)
    , m_actions(actions)
    , m_tiles(new TileRow(2, this))
    , m_advice(makeLabel(QString(), sans(14, 400, color::secondary), this))
    , m_rows(new RowList(byCpu, false, words, this))
{
    lay(this, m_tiles, m_advice, m_rows);
    // Read once, here; the list remembers it and hands it to the rows it makes later.
    m_rows->setActionsOff(actions.actionsOff());
    connectActions(m_rows, actions);
}

void AppListTab::display(const QList<TileData> &tiles, const Advice &advice, const QList<Group> &groups,
                         const QSet<QString> &paused)
{
    m_tiles->setData(tiles);
    setLabel(m_advice, advice.text, advice.color);
    // first() must not be asked for more than there are: 40 groups give 25 rows, 8 give 8.
    m_rows->setGroups(groups.first(qMin(maxRows, groups.size())), paused);
}

} // namespace zoradoza
