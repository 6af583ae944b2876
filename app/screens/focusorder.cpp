#include "app/screens/focusorder.h"

#include <QWidget>

#include <algorithm>

namespace zoradoza {

QList<QWidget *> focusOrder(const QWidget *root, const QWidget *bottom)
{
    struct Place
    {
        QWidget *widget;
        QRect box;
    };
    QList<Place> places;
    const QList<QWidget *> children = root->findChildren<QWidget *>();
    for (QWidget *widget : children) {
        if (widget->window() != root->window() || !(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled()
            || !widget->isVisibleTo(root) || widget->focusProxy())
            continue;
        places.append({widget, QRect(widget->mapTo(root, QPoint(0, 0)), widget->size())});
    }
    const auto split = std::stable_partition(places.begin(), places.end(),
                                             [bottom](const Place &place) { return !bottom->isAncestorOf(place.widget); });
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

} // namespace zoradoza
