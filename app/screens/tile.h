#pragma once

#include "app/reading/reading.h"
#include "app/screens/elements.h"

#include <QList>
#include <QPainterPath>
#include <QWidget>

#include <optional>

namespace zoradoza {

// What one tile shows: a quantity, its figure, a line of context and its recent values.
struct TileData
{
    QString label;
    QString value;
    QString caption;
    bool alarm = false;
    std::optional<QList<double>> series;
};

// A tile is in alarm when the verdict rates its area critical. The swap tiles alarm only on a
// machine that has swap at all, where swap is what the memory verdict is about.
inline bool critical(Severity severity)
{
    return severity == Severity::bad;
}
inline bool swapAlarm(const AreaSeverities &areas, const Stats &stats)
{
    return stats.swapTotal >= 1 && critical(areas.memory);
}

// The swap tile of the overview and the memory tab: used "su" total, or "—" and "nessuno swap" on
// a machine with no swap at all, where there is no figure to show nor a history to draw.
TileData swapTile(const AreaSeverities &areas, const Stats &stats, std::optional<QList<double>> series);

// The sparkline through `values` in a box of `size`: oldest at the left edge, newest at the
// right, the highest value on the top edge and the lowest on the bottom edge; a flat series runs
// along the bottom. Fewer than two values give an empty path.
QPainterPath sparkPath(const QList<double> &values, QSizeF size);

// How a sparkline's values went, in words: rising, falling or steady, from the first value to
// the last against the largest magnitude of the series.
QString sparkTrend(const QList<double> &values);

// Paints `sparkPath` of its values as a 1.6 wide line with round joins; assistive technology
// reads its trend.
class Spark final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Spark)

public:
    explicit Spark(QWidget *parent = nullptr);
    void setValues(const QList<double> &values, const QColor &colour);
    const QList<double> &values() const { return m_values; }
    const QColor &color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<double> m_values;
    QColor m_color;
};

// A card with a quantity's label, figure, caption and, given a series, its sparkline.
class Tile final : public Card
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tile)

public:
    explicit Tile(QWidget *parent = nullptr);
    void setData(const TileData &data);

    QLabel *labelText() const { return m_label; }
    QLabel *valueText() const { return m_value; }
    Spark *spark() const { return m_spark; }

private:
    QLabel *m_label;
    QLabel *m_value;
    QLabel *m_caption;
    Spark *m_spark;
};

// Tiles of equal width side by side, 10 apart.
class TileRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileRow)

public:
    TileRow(int count, QWidget *parent = nullptr);
    void setData(const QList<TileData> &tiles);
    Tile *tile(int index) const { return m_tiles.at(index); }

private:
    QList<Tile *> m_tiles;
};

} // namespace zoradoza
