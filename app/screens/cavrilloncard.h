#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace zoradoza {

// The page of the maker's phone app on its web site.
QString cavrillonUrl();

// The promotion card for the maker's phone app, at the end of the "Disco" tab: "DA BRENVALD",
// the headline, the blurb and a button that asks to open the app's page in the web browser.
class CavrillonCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CavrillonCard)

public:
    CavrillonCard(const QString &headline, const QString &blurb, QWidget *parent = nullptr);
    QPushButton *button() const { return m_button; }

Q_SIGNALS:
    void openRequested(const QString &url);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_button;
};

// The texts the disk tab gives the card, as source texts (see `translated`).
inline constexpr QStringView cavrillonHeadline = u"" QT_TRANSLATE_NOOP("CavrillonCard", "E il telefono è pieno?");
inline constexpr QStringView cavrillonBlurb =
    u"" QT_TRANSLATE_NOOP("CavrillonCard", "Cavrillon ti mostra cosa riempie il telefono e ti aiuta a liberarlo senza rischi.");

} // namespace zoradoza
