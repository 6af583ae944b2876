#include "app/screens/tabs.h"

#include "app/screens/theme.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace zoradoza {

namespace {
constexpr int barHeight = 44;
constexpr int inset = 4;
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

    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        const bool chosen = i == m_selected;
        TextStyle style = chosen ? sans(14, 650) : sans(14, 450, color::secondary);
        const QRectF box = tabRect(int(i));
        const int room = qMax(0, int(box.width()) - 8);
        // A narrow window shrinks a long label a little before cutting it.
        for (int size = 13; size >= 11 && QFontMetrics(style.font).horizontalAdvance(m_labels[i]) > room; --size)
            style.font.setPixelSize(size);
        painter.setFont(style.font);
        painter.setPen(style.color);
        painter.drawText(box, Qt::AlignCenter, QFontMetrics(style.font).elidedText(m_labels[i], Qt::ElideRight, room));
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
