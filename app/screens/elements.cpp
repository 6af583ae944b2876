#include "app/screens/elements.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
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

QString elidePath(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const qsizetype slash = text.lastIndexOf(u'/');
    if (slash < 0 || slash == text.size() - 1)
        return metrics.elidedText(text, Qt::ElideRight, width);
    const QString last = text.mid(slash + 1);
    const QString head = text.left(slash + 1);
    const int room = width - metrics.horizontalAdvance(last);
    // The head needs room for at least its first letter and the ellipsis to show where it was cut.
    if (room < metrics.horizontalAdvance(head.left(1) + QChar(0x2026)))
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    return metrics.elidedText(head, Qt::ElideMiddle, room) + last;
}

QString plainToolTip(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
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

void ElidedLabel::setKeepPathEnd(bool keep)
{
    m_keepPathEnd = keep;
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    // Rounded up: a width a fraction short of the text's would cut it.
    const QMargins margins = contentsMargins();
    const qreal text = QFontMetricsF(font()).horizontalAdvance(QString(m_fullText).replace(u'\n', u' ').replace(u'\r', u' '));
    return {qCeil(text) + 1 + margins.left() + margins.right(), QLabel::sizeHint().height()};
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
    const int room = qMax(0, width());
    const QString shown = m_keepPathEnd ? elidePath(oneLine, fontMetrics(), room)
                                        : fontMetrics().elidedText(oneLine, Qt::ElideRight, room);
    if (shown != text())
        setText(shown);
    setToolTip(shown == oneLine ? QString() : plainToolTip(m_fullText));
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

Spinner::Spinner(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setFixedSize(16, 16);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::showEvent(QShowEvent *)
{
    m_timer->start();
}

void Spinner::hideEvent(QHideEvent *)
{
    m_timer->stop();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(color::divider, 2));
    painter.drawEllipse(box);
    painter.setPen(QPen(color::accent, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}

QToolButton *iconButton(const QIcon &icon, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setFixedSize(iconButtonSide, iconButtonSide);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 4px; border-radius: 8px; }"
                                         "QToolButton:hover { background: %1; }")
                              .arg(color::surface.name())
                          + focusRule(u"QToolButton", 4, 4, 8));
    return button;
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

QLabel *sizeLabel(const QString &text, QWidget *parent)
{
    QLabel *label = makeLabel(text, mono(14, color::accentText), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("999,9 GB")));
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
