#include "app/screens/pairingcard.h"

#include "app/platform/words.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zoradoza {

PairingCard::PairingCard(const Words &words, QWidget *parent)
    : Card(color::surface, 20, parent)
    , m_title(makeLabel(QStringLiteral("Zovozuravoz"), sans(17, 650), this))
    , m_explanation(makeLabel(translated(words.pairingIntro), sans(14, 400, color::secondary), this))
    , m_code(makeLabel(QString(), mono(34, color::text), this))
    , m_validity(makeLabel(tr("Inseriscilo nell'app Zoradoza sul telefono. Vale 10 minuti."),
                           sans(13, 400, color::secondary), this))
    , m_button(new QPushButton(tr("Collega un telefono"), this))
    , m_error(makeLabel(QString(), sans(13, 500, color::badText), this))
{
    m_explanation->setWordWrap(true);

    QFont codeFont = m_code->font();
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    m_code->setFont(codeFont);
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_code->setCursor(Qt::IBeamCursor);
    m_validity->setWordWrap(true);
    m_error->setWordWrap(true);

    primaryButton(m_button);
    m_button->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 20);
    layout->setSpacing(8);
    layout->addWidget(m_title);
    layout->addWidget(m_explanation);
    layout->addSpacing(4);
    layout->addWidget(m_code);
    layout->addWidget(m_validity);
    layout->addSpacing(4);
    layout->addWidget(m_button, 0, Qt::AlignLeft);
    layout->addWidget(m_error);

    setCode(std::nullopt);
    setError(std::nullopt);
}

void PairingCard::setCode(const std::optional<QString> &code)
{
    m_code->setText(code.value_or(QString()));
    m_code->setVisible(code.has_value());
    m_validity->setVisible(code.has_value());
    m_button->setText(code ? tr("Nuovo codice") : tr("Collega un telefono"));
}

void PairingCard::setError(const std::optional<QString> &error)
{
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

} // namespace zoradoza
