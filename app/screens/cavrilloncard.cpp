/*
 * Builds a promotion card from a heading, the caller's two texts and a button; a click only emits
 * the page address and leaves the opening to a listener.
 */
#include "app/screens/cavrilloncard.h"

#include "app/screens/elements.h"
#include "app/updates/updates.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoradoza {

QString cavrillonUrl()
{
    return siteUrl() + QStringLiteral("/cavrillon/");
}

CavrillonCard::CavrillonCard(const QString &headline, const QString &blurb, QWidget *parent)
    : QWidget(parent)
    , m_button(new QPushButton(tr("Scarica Cavrillon"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 20);
    layout->setSpacing(6);
    layout->addWidget(makeLabel(tr("DA BRENVALD"), mono(10), this));
    layout->addWidget(makeLabel(headline, sans(18, 700), this));
    QLabel *text = makeLabel(blurb, sans(14, 400, color::secondary), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addSpacing(8);
    primaryButton(m_button);
    auto *row = new QHBoxLayout;
    row->addWidget(m_button);
    // The stretch takes the spare width, so the button keeps its own at the left.
    row->addStretch();
    layout->addLayout(row);
    connect(m_button, &QPushButton::clicked, this, [this] { Q_EMIT openRequested(cavrillonUrl()); });
}

void CavrillonCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color::divider, 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel inwards puts the 1 px pen inside the widget: on a card 300 px wide the outline
    // runs from 0.5 to 299.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

} // namespace zoradoza
