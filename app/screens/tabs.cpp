#include "app/screens/tabs.h"

#include "app/screens/theme.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace zoradoza {

namespace {
constexpr int barHeight = 44;
constexpr int inset = 3;
// Room kept free on each side of a label inside its tab, so it does not touch the pill's edge.
constexpr int labelPadding = 2;
constexpr int largestLabel = 14;
constexpr int smallestLabel = 10;

// What each tab needs at `size`: its label in the selected weight, the wider, and the padding.
QList<double> neededWidths(const QStringList &labels, int size)
{
    const QFontMetricsF metrics(sans(size, 650).font);
    QList<double> widths;
    for (const QString &label : labels)
        widths.append(metrics.horizontalAdvance(label) + 2 * labelPadding);
    return widths;
}

double sum(const QList<double> &values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// Shares `total` among tabs needing `needed`: equal shares wherever they are enough, and a tab
// whose label needs more (a long word in a wide system font) gets just that, the others sharing
// the rest equally. Equal shares when even the needs do not fit.
QList<double> shareOut(const QList<double> &needed, double total)
{
    if (needed.isEmpty())
        return {};
    if (sum(needed) > total)
        return QList<double>(needed.size(), total / double(needed.size()));
    QList<double> widest = needed;
    std::sort(widest.begin(), widest.end(), std::greater<>());
    double rest = total;
    qsizetype sharing = widest.size();
    for (const double width : std::as_const(widest)) {
        if (width <= rest / double(sharing))
            break;
        rest -= width;
        --sharing;
    }
    const double share = sharing > 0 ? rest / double(sharing) : 0.0;
    QList<double> widths;
    for (const double width : needed)
        widths.append(std::max(width, share));
    return widths;
}
} // namespace

Tabs::Tabs(QStringList labels, QWidget *parent)
    : QWidget(parent)
    , m_labels(std::move(labels))
    , m_slide(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_slide->setDuration(150);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_pill = value.toDouble();
        update();
    });
}

void Tabs::setSelected(int index)
{
    if (index == m_selected)
        return;
    m_selected = index;
    m_slide->stop();
    if (isVisible()) {
        m_slide->setStartValue(m_pill);
        m_slide->setEndValue(double(index));
        m_slide->start();
    } else {
        m_pill = index;
    }
    update();
    if (QAccessible::isActive() && index >= 0 && index < m_labels.size()) {
        QAccessibleEvent selection(this, QAccessible::Selection);
        selection.setChild(index);
        QAccessible::updateAccessibility(&selection);
        if (hasFocus()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(index);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

void Tabs::press(int index)
{
    if (index >= 0 && index < m_labels.size())
        Q_EMIT onSelect(index);
}

QList<double> Tabs::tabWidths(int size) const
{
    return shareOut(neededWidths(m_labels, size), qMax(0.0, double(width()) - 2 * inset));
}

QRectF Tabs::tabRect(const QList<double> &widths, int index) const
{
    if (index < 0 || index >= widths.size())
        return {};
    const double left = inset + std::accumulate(widths.begin(), widths.begin() + index, 0.0);
    return {left, double(inset), widths[index], double(height() - 2 * inset)};
}

QRectF Tabs::tabRect(int index) const
{
    return tabRect(tabWidths(labelSize()), index);
}

bool Tabs::sliding() const
{
    return m_slide->state() == QAbstractAnimation::Running;
}

double Tabs::labelRoom(int index) const
{
    return qMax(0.0, tabRect(index).width() - 2 * labelPadding);
}

int Tabs::labelSize() const
{
    const double room = qMax(0.0, double(width()) - 2 * inset);
    int size = largestLabel;
    while (size > smallestLabel && sum(neededWidths(m_labels, size)) > room)
        --size;
    return size;
}

QSize Tabs::sizeHint() const
{
    return {600, barHeight};
}

QSize Tabs::minimumSizeHint() const
{
    return {int(m_labels.size()) * 56, barHeight};
}

void Tabs::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color::surface);
    painter.drawRoundedRect(QRectF(rect()), 14, 14);

    // The pill with a soft shadow: a few widening, fading outlines stand in for a blur of 6.
    // Between two tabs while sliding, taking on the width of the one it nears.
    const int from = qBound(0, int(std::floor(m_pill)), int(m_labels.size()) - 1);
    const int to = qMin(from + 1, int(m_labels.size()) - 1);
    const double along = m_pill - from;
    // Measured once per paint: the pill slides at the screen's frame rate.
    const int size = labelSize();
    const QList<double> widths = tabWidths(size);
    const QRectF a = tabRect(widths, from);
    const QRectF b = tabRect(widths, to);
    const QRectF pill(a.left() + (b.left() - a.left()) * along, a.top(), a.width() + (b.width() - a.width()) * along, a.height());
    for (int spread = 6; spread >= 1; --spread) {
        painter.setBrush(color::withOpacity(color::black, 0.08 / 6));
        painter.drawRoundedRect(pill.adjusted(-spread / 2.0, -spread / 4.0, spread / 2.0, spread / 1.5),
                                10 + spread / 2.0, 10 + spread / 2.0);
    }
    painter.setBrush(color::white);
    painter.drawRoundedRect(pill, 10, 10);
    if (showsFocusRing(this))
        drawFocusRing(painter, pill, 10);

    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        const TextStyle style = i == m_selected ? sans(size, 650) : sans(size, 450, color::secondary);
        painter.setFont(style.font);
        painter.setPen(style.color);
        painter.drawText(tabRect(widths, int(i)), Qt::AlignCenter, m_labels[i]);
    }
}

void Tabs::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_labels.isEmpty() || !rect().contains(event->position().toPoint()))
        return;
    // The whole height of a column belongs to its tab, the bar's rim included.
    int index = int(m_labels.size()) - 1;
    for (int i = 0; i < index; ++i) {
        if (event->position().x() < tabRect(i).right()) {
            index = i;
            break;
        }
    }
    Q_EMIT onSelect(index);
}

void Tabs::keyPressEvent(QKeyEvent *event)
{
    const int last = int(m_labels.size()) - 1;
    int index = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        index = qMax(0, m_selected - 1);
        break;
    case Qt::Key_Right:
        index = qMin(last, m_selected + 1);
        break;
    case Qt::Key_Home:
        index = 0;
        break;
    case Qt::Key_End:
        index = last;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if ((event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (index != m_selected)
        press(index);
    event->accept();
}

void Tabs::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    if (QAccessible::isActive() && m_selected >= 0 && m_selected < m_labels.size()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(m_selected);
        QAccessible::updateAccessibility(&focus);
    }
}

void Tabs::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace zoradoza
