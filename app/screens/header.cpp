#include "app/screens/header.h"

#include "app/screens/elements.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace zoradoza {

Header::Header(const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    auto *name = new QHBoxLayout;
    name->setSpacing(0);
    name->addWidget(makeLabel(QStringLiteral("Zora"), sans(30, 800), this));
    name->addWidget(makeLabel(QStringLiteral("doza"), sans(30, 800, color::accent), this));
    name->addStretch();

    m_subtitle = makeLabel(subtitle, sans(16, 400, color::secondary), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(name);
    layout->addWidget(m_subtitle);
}

LiveDot::LiveDot(QWidget *parent)
    : QWidget(parent)
    , m_dot(new Dot(3.5, color::ok, this))
    , m_pulse(new QVariantAnimation(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_dot);
    layout->addWidget(makeLabel(QStringLiteral("DAL VIVO"), mono(10), this));
    layout->addStretch();

    // One second up, one second down, while the mark is shown; the animation is the mark's
    // child, so it stops with it.
    auto *pulse = m_pulse;
    pulse->setDuration(2000);
    pulse->setStartValue(0.0);
    pulse->setKeyValueAt(0.5, 1.0);
    pulse->setEndValue(0.0);
    pulse->setLoopCount(-1);
    connect(pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // Twenty opacity levels look as smooth as sixty frames a second and cost a third of
        // the repaints of a window that stays open all day.
        const double level = std::round(value.toDouble() * 20) / 20;
        if (level == m_opacity)
            return;
        m_opacity = level;
        m_dot->setOpacity(m_opacity);
    });
    m_dot->setOpacity(0);
}

double LiveDot::opacity() const
{
    return m_opacity;
}

bool LiveDot::pulsing() const
{
    return m_pulse->state() == QAbstractAnimation::Running;
}

void LiveDot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_pulse->state() == QAbstractAnimation::Paused)
        m_pulse->resume();
    else if (m_pulse->state() == QAbstractAnimation::Stopped)
        m_pulse->start();
}

void LiveDot::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_pulse->state() == QAbstractAnimation::Running)
        m_pulse->pause();
}

} // namespace zoradoza
