#include "app/screens/usagebar.h"

#include "app/reading/rules.h"
#include "app/screens/theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zoradoza {

QColor usageColor(double fraction)
{
    // The free share, as the disk verdict rates it.
    const double free = 1.0 - fraction;
    if (free < rules::diskFullRatio)
        return color::bad;
    if (free < rules::diskLowRatio)
        return color::warn;
    return color::accent;
}

UsageBar::UsageBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UsageBar::setFraction(double fraction)
{
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    update();
}

QSize UsageBar::sizeHint() const
{
    return {200, 10};
}

void UsageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const double radius = track.height() / 2;
    painter.setBrush(color::surface);
    painter.drawRoundedRect(track, radius, radius);
    // A disk reading of nothing (total 0) gives NaN: an empty bar, not a full one.
    const double share = std::isfinite(m_fraction) ? std::clamp(m_fraction, 0.0, 1.0) : 0.0;
    if (share <= 0)
        return;
    QRectF fill = track;
    fill.setWidth(std::max(track.height(), track.width() * share));
    painter.setBrush(fillColor());
    painter.drawRoundedRect(fill, radius, radius);
}

} // namespace zoradoza
