#include "app/reading/growth.h"

#include "app/reading/rules.h"

#include <algorithm>
#include <vector>

namespace zoradoza {

namespace {

using Point = std::array<qint64, 2>;

// The median of the slopes between every two points (Theil-Sen): one outlier moves it little,
// where a least-squares line would follow it.
double medianSlope(const QList<Point> &points)
{
    std::vector<double> slopes;
    slopes.reserve(static_cast<std::size_t>(points.size() * (points.size() - 1) / 2));
    for (qsizetype i = 0; i < points.size(); ++i) {
        for (qsizetype j = i + 1; j < points.size(); ++j) {
            const qint64 dt = points[j][0] - points[i][0];
            if (dt > 0)
                slopes.push_back(static_cast<double>(points[j][1] - points[i][1]) / static_cast<double>(dt));
        }
    }
    if (slopes.empty())
        return 0;
    const auto middle = slopes.begin() + static_cast<std::ptrdiff_t>(slopes.size() / 2);
    std::nth_element(slopes.begin(), middle, slopes.end());
    if (slopes.size() % 2 == 1)
        return *middle;
    const double upper = *middle;
    const double lower = *std::max_element(slopes.begin(), middle);
    return (lower + upper) / 2;
}

} // namespace

std::optional<Growth> memoryGrowth(const MemorySeries &series, qint64 now, qint64 current)
{
    if (series.isEmpty())
        return std::nullopt;
    QList<Point> points;
    points.reserve(series.size() + 1);
    for (const Point &sample : series) {
        if (sample[0] < now)
            points.append(sample);
    }
    if (points.isEmpty())
        return std::nullopt;
    points.append({now, current});

    const Growth growth{.from = points.first()[1], .to = current, .span = now - points.first()[0]};
    if (growth.span < rules::growthSpan || growth.from < 0)
        return std::nullopt;
    // At least half again, in integers: to >= 1.5 × from.
    if (growth.to - growth.from < rules::growthBytes || 2 * growth.to < 3 * growth.from)
        return std::nullopt;

    qsizetype up = 0;
    qint64 peak = 0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        up += points[i][1] > points[i - 1][1] ? 1 : 0;
        peak = std::max(peak, points[i - 1][1]);
    }
    const qsizetype steps = points.size() - 1;
    if (2 * up <= steps)
        return std::nullopt;
    // Still at its high: not fallen back from a peak of the series.
    if (static_cast<double>(current) < rules::growthStillHigh * static_cast<double>(peak))
        return std::nullopt;
    if (medianSlope(points) * static_cast<double>(growth.span) < 0.5 * static_cast<double>(growth.to - growth.from))
        return std::nullopt;
    return growth;
}

} // namespace zoradoza
