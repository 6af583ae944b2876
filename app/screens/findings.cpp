#include "app/screens/findings.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zoradoza {

namespace {

// `text` as a wrapped line shows it: a port written ":5173" keeps its colon, since a line may
// otherwise break between them and leave "su :" at the end of one line and "5173" on the next.
QString unbrokenPorts(const QString &text)
{
    static const QRegularExpression port(QStringLiteral(":(?=\\d)"));
    return QString(text).replace(port, QStringLiteral(":\u2060"));
}

} // namespace

FindingCard::FindingCard(QWidget *parent)
    : Card(color::surface, 16, parent)
    , m_dot(new Dot(5, color::ok, this))
    , m_text(makeLabel(QString(), sans(15, 450), this))
    , m_button(new QPushButton(this))
{
    m_text->setWordWrap(true);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    textButton(m_button, {.vertical = 6, .horizontal = 10, .radius = 10, .tinted = true, .greyed = true});

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);

    connect(m_button, &QPushButton::clicked, this, [this] { Q_EMIT action(m_finding); });
}

void FindingCard::setFinding(const Finding &finding)
{
    m_finding = finding;
    m_dot->setColor(severityColor(finding.severity));
    m_dot->setAccessibleName(severityText(finding.severity));
    if (const QString shown = unbrokenPorts(finding.text); m_text->text() != shown)
        m_text->setText(shown);
    const bool actionable = !finding.action.isEmpty() && !finding.pids.isEmpty();
    if (actionable && m_button->text() != finding.action)
        m_button->setText(finding.action);
    m_button->setVisible(actionable);
}

void FindingCard::setActionsOff(const std::optional<QString> &reason)
{
    m_button->setEnabled(!reason);
    m_button->setToolTip(reason.value_or(QString()));
}

FindingsList::FindingsList(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
}

void FindingsList::setFindings(const QList<Finding> &findings)
{
    while (m_pool.size() < findings.size()) {
        auto *card = new FindingCard(this);
        card->setActionsOff(m_actionsOff);
        connect(card, &FindingCard::action, this, &FindingsList::onAction);
        m_layout->addWidget(card);
        m_pool.append(card);
    }
    for (qsizetype i = 0; i < m_pool.size(); ++i) {
        if (i < findings.size())
            m_pool[i]->setFinding(findings[i]);
        m_pool[i]->setVisible(i < findings.size());
    }
    m_used = findings.size();
}

void FindingsList::setActionsOff(const std::optional<QString> &reason)
{
    m_actionsOff = reason;
    for (FindingCard *card : std::as_const(m_pool))
        card->setActionsOff(reason);
}

QList<FindingCard *> FindingsList::cards() const
{
    return m_pool.first(m_used);
}

} // namespace zoradoza
