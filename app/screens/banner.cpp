/*
 * Keeps the latest announced update, words the banner from it and, on a click, emits that update's
 * address for a listener to open.
 */
#include "app/screens/banner.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace zoradoza {

UpdateBanner::UpdateBanner(QWidget *parent)
    : Card(color::surface, 14, parent)
    , m_text(makeLabel(QString(), sans(14, 500), this))
    , m_button(new QPushButton(tr("Scarica"), this))
{
    m_text->setWordWrap(true);
    primaryButton(m_button);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_update)
            Q_EMIT openRequested(m_update->url);
    });
    // Stays hidden until setUpdate brings an update.
    hide();
}

void UpdateBanner::setUpdate(const std::optional<Update> &update)
{
    m_update = update;
    if (update) {
        const QString text = tr("È disponibile Zoradoza %1. %2").arg(update->version, update->notes);
        // Equal text is not set again, so announcing the same update twice leaves the label alone.
        if (m_text->text() != text)
            m_text->setText(text);
    }
    setVisible(update.has_value());
}

} // namespace zoradoza
