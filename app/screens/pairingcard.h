#pragma once

#include "app/platform/words.h"
#include "app/screens/elements.h"

#include <optional>

class QPushButton;

namespace zoradoza {

// The card that links a phone to this Mac: it explains the companion app and shows the pairing
// code to type into it. The backend client has no pairing request, so the button stays inactive.
class PairingCard final : public Card
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PairingCard)

public:
    // `words` name the machine and the phone the companion app runs on.
    explicit PairingCard(const Words &words, QWidget *parent = nullptr);

    // The pairing code on offer, or none.
    void setCode(const std::optional<QString> &code);
    // A message about the last failed attempt, or none.
    void setError(const std::optional<QString> &error);

    QLabel *title() const { return m_title; }
    QLabel *explanation() const { return m_explanation; }
    QLabel *code() const { return m_code; }
    QLabel *validity() const { return m_validity; }
    QPushButton *button() const { return m_button; }
    QLabel *error() const { return m_error; }

private:
    QLabel *m_title;
    QLabel *m_explanation;
    QLabel *m_code;
    QLabel *m_validity;
    QPushButton *m_button;
    QLabel *m_error;
};

} // namespace zoradoza
