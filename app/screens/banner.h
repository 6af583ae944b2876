#pragma once

#include "app/screens/elements.h"
#include "app/updates/updates.h"

#include <optional>

class QPushButton;

namespace zoradoza {

// Announces a newer version; "Scarica" opens its download address.
class UpdateBanner final : public Card
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateBanner)

public:
    explicit UpdateBanner(QWidget *parent = nullptr);
    // Shows the banner for `update`, or hides it for none.
    void setUpdate(const std::optional<Update> &update);

    QLabel *text() const { return m_text; }
    QPushButton *button() const { return m_button; }

Q_SIGNALS:
    // "Scarica" was pressed: the address of the announced download.
    void openRequested(const QString &url);

private:
    std::optional<Update> m_update;
    QLabel *m_text;
    QPushButton *m_button;
};

} // namespace zoradoza
