#include "host/appicon.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace zoradoza {

QImage appIconImage(int pixels)
{
    // The same drawing as host/zoradoza.svg: the status bars, white, on a dark tile.
    struct Bar
    {
        qreal x;
        qreal y;
        qreal height;
        qreal opacity;
    };
    static constexpr std::array<Bar, 4> bars{{
        {.x = 1.5, .y = 10, .height = 6, .opacity = 0.45},
        {.x = 5.5, .y = 7, .height = 9, .opacity = 0.45},
        {.x = 9.5, .y = 2, .height = 14, .opacity = 1.0},
        {.x = 13.5, .y = 9, .height = 7, .opacity = 0.45},
    }};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / 18.0, pixels / 18.0);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, 18, 18), 4, 4);
    painter.fillPath(tile, QColor(0x1C, 0x1C, 0x1E));
    painter.translate(2.7, 2.7);
    painter.scale(0.7, 0.7);
    for (const Bar &bar : bars) {
        QPainterPath path;
        path.addRoundedRect(QRectF(bar.x, bar.y, 2.75, bar.height), 1.375, 1.375);
        QColor color(Qt::white);
        color.setAlphaF(static_cast<float>(bar.opacity));
        painter.fillPath(path, color);
    }
    return image;
}

} // namespace zoradoza
