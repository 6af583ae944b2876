#include "app/screens/header.h"

#include "app/screens/elements.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QTimer>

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

namespace {
// One second up, one second down, in steps of a quarter.
constexpr int halfPeriodMs = 1000;
constexpr int levels = 4;
} // namespace

LiveDot::LiveDot(QWidget *parent)
    : QWidget(parent)
    , m_dot(new Dot(3.5, color::ok, this))
    , m_label(makeLabel(tr("DAL VIVO"), mono(10), this))
    , m_pulse(new QTimer(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_dot);
    layout->addWidget(m_label);
    layout->addStretch();
    setAccessibleName(tr("Dal vivo"));
    m_dot->setAccessibleName(tr("Aggiornato ogni due secondi"));

    m_pulse->setInterval(halfPeriodMs / levels);
    connect(m_pulse, &QTimer::timeout, this, &LiveDot::step);
    m_dot->setOpacity(0);
}

void LiveDot::setReplay()
{
    m_label->setText(tr("REPLICA"));
    setAccessibleName(tr("Replica di una macchina registrata"));
}

void LiveDot::step()
{
    const qint64 phase = (m_elapsedBeforeHide + m_clock.elapsed()) % (2 * halfPeriodMs);
    const double rising = phase < halfPeriodMs ? double(phase) / halfPeriodMs : double(2 * halfPeriodMs - phase) / halfPeriodMs;
    const double level = std::round(rising * levels) / levels;
    if (level == m_opacity)
        return;
    m_opacity = level;
    m_dot->setOpacity(m_opacity);
}

double LiveDot::opacity() const
{
    return m_opacity;
}

bool LiveDot::pulsing() const
{
    return m_pulse->isActive();
}

void LiveDot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_pulse->isActive()) {
        m_clock.start();
        m_pulse->start();
    }
}

void LiveDot::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_pulse->isActive()) {
        m_elapsedBeforeHide += m_clock.elapsed();
        m_pulse->stop();
    }
}

} // namespace zoradoza
