#pragma once

#include <QColor>
#include <QWidget>

namespace zoradoza {

// The fill colour of a used share of the disk: red where the disk verdict is critical (less
// than 5 % free), yellow where it is worth a look (less than 15 %), else the accent.
QColor usageColor(double fraction);

// A horizontal bar 10 high with round ends, filled from the left to the used share.
class UsageBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UsageBar)

public:
    explicit UsageBar(QWidget *parent = nullptr);
    // Clamped into 0-1 when drawn.
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    QColor fillColor() const { return usageColor(m_fraction); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0;
};

} // namespace zoradoza
