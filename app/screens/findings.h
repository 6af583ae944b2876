#pragma once

#include "app/reading/reading.h"
#include "app/screens/elements.h"

#include <QList>
#include <QWidget>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace zoradoza {

// One finding: its severity dot, its sentence and, when it has something to act on, the button
// of its remedy.
class FindingCard final : public Card
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindingCard)

public:
    explicit FindingCard(QWidget *parent = nullptr);
    void setFinding(const Finding &finding);
    // Why the remedy may not act (a replayed machine): its button is greyed with the reason as
    // its tooltip. None: it acts.
    void setActionsOff(const std::optional<QString> &reason);

    Dot *dot() const { return m_dot; }
    QLabel *text() const { return m_text; }
    QPushButton *button() const { return m_button; }

Q_SIGNALS:
    void action(const Finding &finding);

private:
    Finding m_finding;
    Dot *m_dot;
    QLabel *m_text;
    QPushButton *m_button;
};

// The findings, one card each, in the order given. The cards are kept and refilled on every
// update, so a refresh does not rebuild them.
class FindingsList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindingsList)

public:
    explicit FindingsList(QWidget *parent = nullptr);
    void setFindings(const QList<Finding> &findings);
    // Why no remedy may act (a replayed machine); none: they act.
    void setActionsOff(const std::optional<QString> &reason);
    // The cards in use, in order.
    QList<FindingCard *> cards() const;

Q_SIGNALS:
    // The remedy button of `finding` was pressed.
    void onAction(const Finding &finding);

private:
    QVBoxLayout *m_layout;
    QList<FindingCard *> m_pool;
    qsizetype m_used = 0;
    std::optional<QString> m_actionsOff;
};

} // namespace zoradoza
