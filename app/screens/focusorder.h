#pragma once

#include <QList>

class QWidget;

namespace zoradoza {

// The controls Tab can reach among the children of `root`, as the page shows them: line by line
// from the top, and from the left within a line (controls whose heights overlap stand on one
// line); those inside `bottom` come after all the others, wherever the page is scrolled. Widgets
// are made in another order: rows arrive with later readings, after the footer and after the
// buttons under their lists.
QList<QWidget *> focusOrder(const QWidget *root, const QWidget *bottom);

} // namespace zoradoza
