#include "app/screens/elements.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QtMath>

namespace zoradoza {

Card::Card(QColor fill, double radius, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_radius(radius)
{
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(box, m_radius, m_radius);
}

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    // Line breaks in a name would make a second line the row has no room for.
    QString oneLine = m_fullText;
    oneLine.replace(u'\n', u' ').replace(u'\r', u' ');
    const QString shown = fontMetrics().elidedText(oneLine, Qt::ElideRight, qMax(0, width()));
    if (shown != text())
        setText(shown);
    setToolTip(shown == oneLine ? QString() : m_fullText);
}

Dot::Dot(double radius, QColor colour, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_color(std::move(colour))
{
    const int side = qCeil(radius * 2);
    setFixedSize(side, side);
}

void Dot::setColor(const QColor &colour)
{
    if (colour == m_color)
        return;
    m_color = colour;
    update();
}

void Dot::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void Dot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()).center(), m_radius, m_radius);
}

QIcon folderIcon(const QColor &colour)
{
    return drawnIcon(20, [&colour](QPainter &painter) {
        painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        QPainterPath folder;
        folder.moveTo(3, 6);
        folder.lineTo(8, 6);
        folder.lineTo(9.6, 7.8);
        folder.lineTo(17, 7.8);
        folder.lineTo(17, 15.5);
        folder.lineTo(3, 15.5);
        folder.closeSubpath();
        painter.drawPath(folder);
    });
}

QWidget *hairLine(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color::divider);
    line->setPalette(palette);
    return line;
}

QLabel *makeLabel(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    applyStyle(label, style);
    label->setText(text);
    return label;
}

void setLabel(QLabel *label, const QString &text, const QColor &colour)
{
    if (label->text() != text)
        label->setText(text);
    if (label->palette().color(QPalette::WindowText) != colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
}

} // namespace zoradoza
