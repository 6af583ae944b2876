#include "app/screens/tile.h"

#include "app/reading/format.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace zoradoza {

TileData swapTile(const AreaSeverities &areas, const Stats &stats, std::optional<QList<double>> series)
{
    const bool none = stats.swapTotal <= 0;
    return {.label = QStringLiteral("Swap"),
            .value = none ? QStringLiteral("—") : gb(stats.swapUsed),
            .caption = none ? QCoreApplication::translate("Tile", "nessuno swap")
                            : QCoreApplication::translate("Tile", "su %1").arg(gb(stats.swapTotal)),
            .alarm = swapAlarm(areas, stats),
            .series = none ? std::nullopt : std::move(series)};
}

QPainterPath sparkPath(const QList<double> &values, QSizeF size)
{
    QPainterPath path;
    const qsizetype n = values.size();
    if (n < 2)
        return path;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double min = *low;
    const double range = *high - min == 0 ? 1 : *high - min;
    const double w = size.width();
    const double h = size.height();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF point(double(i) * w / double(n - 1), h - ((values[i] - min) / range) * h);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

QString sparkTrend(const QList<double> &values)
{
    // Changes under a twentieth of the series' scale read as steady: the line looks flat too.
    constexpr double steady = 0.05;
    double scale = 0;
    for (const double value : values)
        scale = std::max(scale, std::abs(value));
    const double change = values.size() < 2 ? 0 : values.last() - values.first();
    if (scale == 0 || std::abs(change) <= steady * scale)
        return QCoreApplication::translate("zoradoza::Spark", "Andamento: stabile");
    return change > 0 ? QCoreApplication::translate("zoradoza::Spark", "Andamento: in crescita")
                      : QCoreApplication::translate("zoradoza::Spark", "Andamento: in calo");
}

Spark::Spark(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Spark::setValues(const QList<double> &values, const QColor &colour)
{
    // The same series arrives every two seconds once it is full and steady: nothing to redraw.
    if (values == m_values && colour == m_color)
        return;
    m_values = values;
    m_color = colour;
    if (const QString trend = sparkTrend(values); trend != accessibleName())
        setAccessibleName(trend);
    update();
}

void Spark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the stroke width stays inside the box, so the line is not clipped at the edges.
    constexpr double half = 0.8;
    painter.translate(half, half);
    QPen pen(m_color, 1.6);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(sparkPath(m_values, QSizeF(width() - 2 * half, height() - 2 * half)));
}

Tile::Tile(QWidget *parent)
    : Card(color::surface, 18, parent)
    , m_label(makeLabel(QString(), mono(10), this))
    , m_value(makeLabel(QString(), sans(20, 700), this))
    , m_caption(makeLabel(QString(), mono(11), this))
    , m_spark(new Spark(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(4);
    layout->addWidget(m_label);
    layout->addWidget(m_value);
    layout->addWidget(m_caption);
    layout->addSpacing(4);
    layout->addWidget(m_spark);
    // Tiles of one row share its height; the contents stay at the top.
    layout->setAlignment(Qt::AlignTop);
    m_spark->hide();
}

void Tile::setData(const TileData &data)
{
    const QColor figure = data.alarm ? color::badText : color::text;
    setLabel(m_label, data.label.toUpper(), color::secondary);
    setLabel(m_value, data.value, figure);
    setLabel(m_caption, data.caption, color::secondary);
    QString name = data.label.toUpper() + QStringLiteral(": ") + data.value + u' ' + data.caption;
    if (data.alarm)
        name += tr(", critico");
    if (name != accessibleName())
        setAccessibleName(name);
    const bool drawn = data.series && data.series->size() > 1;
    if (drawn)
        m_spark->setValues(*data.series, data.alarm ? color::bad : color::accent);
    m_spark->setVisible(drawn);
}

TileRow::TileRow(int count, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (int i = 0; i < count; ++i) {
        auto *tile = new Tile(this);
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(tile, 1);
        m_tiles.append(tile);
    }
}

void TileRow::setData(const QList<TileData> &tiles)
{
    for (qsizetype i = 0; i < m_tiles.size() && i < tiles.size(); ++i)
        m_tiles[i]->setData(tiles[i]);
}

} // namespace zoradoza
