#include "app/screens/tabs.h"

#include "app/screens/theme.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace zoradoza {

namespace {
constexpr int barHeight = 44;
constexpr int inset = 3;
// Room kept free on each side of a label inside its tab, so it does not touch the pill's edge.
constexpr int labelPadding = 2;
constexpr int largestLabel = 14;
constexpr int smallestLabel = 10;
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

QRectF Tabs::tabRect(int index) const
{
    const double width = (double(this->width()) - 2 * inset) / qMax<qsizetype>(1, m_labels.size());
    return {inset + index * width, double(inset), width, double(height() - 2 * inset)};
}

bool Tabs::sliding() const
{
    return m_slide->state() == QAbstractAnimation::Running;
}

double Tabs::labelRoom() const
{
    return qMax(0.0, tabRect(0).width() - 2 * labelPadding);
}

int Tabs::labelSize() const
{
    const double room = labelRoom();
    int size = largestLabel;
    for (; size > smallestLabel; --size) {
        const QFontMetricsF metrics(sans(size, 650).font);
        const bool fits = std::all_of(m_labels.begin(), m_labels.end(),
                                      [&](const QString &label) { return metrics.horizontalAdvance(label) <= room; });
        if (fits)
            break;
    }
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
    const QRectF first = tabRect(0);
    const QRectF pill = first.translated(m_pill * first.width(), 0);
    for (int spread = 6; spread >= 1; --spread) {
        painter.setBrush(color::withOpacity(color::black, 0.08 / 6));
        painter.drawRoundedRect(pill.adjusted(-spread / 2.0, -spread / 4.0, spread / 2.0, spread / 1.5),
                                10 + spread / 2.0, 10 + spread / 2.0);
    }
    painter.setBrush(color::white);
    painter.drawRoundedRect(pill, 10, 10);
    if (showsFocusRing(this))
        drawFocusRing(painter, pill, 10);

    const int size = labelSize();
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        const TextStyle style = i == m_selected ? sans(size, 650) : sans(size, 450, color::secondary);
        painter.setFont(style.font);
        painter.setPen(style.color);
        painter.drawText(tabRect(int(i)), Qt::AlignCenter, m_labels[i]);
    }
}

void Tabs::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_labels.isEmpty() || !rect().contains(event->position().toPoint()))
        return;
    // The whole height of a column belongs to its tab, the bar's rim included.
    const int index = int((event->position().x() - inset) / tabRect(0).width());
    Q_EMIT onSelect(qBound(0, index, int(m_labels.size()) - 1));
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
