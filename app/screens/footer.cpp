#include "app/screens/footer.h"

#include "app/screens/elements.h"
#include "app/updates/updates.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zoradoza {

namespace {
const QString wordmark = QStringLiteral("Brenvald");

QFont logoFont()
{
    QFont font = sans(22, 800).font;
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return font;
}
} // namespace

BrenvaldLogo::BrenvaldLogo(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BrenvaldLogo::sizeHint() const
{
    const QFontMetrics metrics(logoFont());
    return {metrics.horizontalAdvance(wordmark) + 30, metrics.height() + 4};
}

void BrenvaldLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(logoFont());

    // The mark: a black rounded square with a white notch, then the name in black.
    const double side = metrics.capHeight() + 8;
    const QRectF mark(1, (height() - side) / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color::black);
    painter.drawRoundedRect(mark, side * 0.28, side * 0.28);
    painter.setBrush(color::white);
    painter.drawEllipse(QPointF(mark.center().x(), mark.center().y()), side * 0.18, side * 0.18);

    painter.setFont(logoFont());
    painter.setPen(color::black);
    const double baseline = (height() + metrics.capHeight()) / 2.0;
    painter.drawText(QPointF(mark.right() + 7, baseline), wordmark);
}

BrenvaldFooter::BrenvaldFooter(QWidget *parent)
    : QWidget(parent)
    , m_logo(new BrenvaldLogo(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(tr("Sviluppato da Brenvald"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 24, 0, 24);
    layout->setSpacing(6);
    layout->addWidget(makeLabel(tr("Sviluppato da"), mono(10), this), 0, Qt::AlignHCenter);
    layout->addWidget(m_logo, 0, Qt::AlignHCenter);
}

void BrenvaldFooter::open()
{
    Q_EMIT openRequested(siteUrl());
}

void BrenvaldFooter::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
}

void BrenvaldFooter::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        open();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void BrenvaldFooter::paintEvent(QPaintEvent *)
{
    if (!showsFocusRing(this))
        return;
    QPainter painter(this);
    drawFocusRing(painter, QRectF(m_logo->geometry()).adjusted(-6, -3, 6, 3), 8);
}

} // namespace zoradoza
