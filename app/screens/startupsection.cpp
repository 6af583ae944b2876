#include "app/screens/startupsection.h"

#include "app/platform/error.h"
#include "app/platform/reveal.h"
#include "app/platform/words.h"
#include "app/startup/listing.h"
#include "app/screens/dialogs.h"
#include "app/screens/elements.h"
#include "app/screens/theme.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zoradoza {

ToggleQuestion toggleQuestion(const StartupItem &item)
{
    const bool reenable = item.disabled;
    ToggleQuestion question;
    question.title = (reenable ? StartupSection::tr("Riattivare %1?") : StartupSection::tr("Disattivare %1?")).arg(item.name);
    // What really happens differs by kind: a launchd job or a unit stops now, an autostart entry
    // is only not started at the next login; system items go through the system's own password
    // prompt, both ways.
    const bool autostart = item.source == StartupSource::autostart;
    if (reenable) {
        question.body = StartupSection::tr("%1 tornerà ad avviarsi da solo.").arg(item.vendor.isEmpty() ? item.name : item.vendor);
        if (autostart)
            question.body += StartupSection::tr(" Partirà al prossimo accesso, non adesso.");
    } else if (autostart) {
        question.body = StartupSection::tr("Non partirà più quando accedi; se è aperto adesso, resta aperto finché non lo chiudi. "
                                           "Nessun file viene cancellato: puoi riattivarlo da qui quando vuoi.");
    } else {
        question.body = StartupSection::tr("Si ferma ora e non partirà più all'accensione. Nessun file viene cancellato: "
                                           "puoi riattivarlo da qui quando vuoi.");
    }
    if (item.kind == StartupKind::daemon) {
        question.body += item.source == StartupSource::launchd
            ? StartupSection::tr(" macOS ti chiederà la password di amministratore.")
            : StartupSection::tr(" Il sistema ti chiederà la password di amministratore.");
    }
    question.confirm = reenable ? StartupSection::tr("Riattiva") : StartupSection::tr("Disattiva");
    return question;
}

StartupRow::StartupRow(const StartupItem &item, const Words &words, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
    , m_dot(new Dot(4, item.pid > 0 ? color::ok : color::divider, this))
    , m_name(new ElidedLabel(this))
    , m_detail(new ElidedLabel(this))
    , m_reveal(iconButton(folderIcon(color::secondary), translated(words.showInFileManager), this))
    , m_switch(new QPushButton(toggleQuestion(item).confirm, this))
{
    m_dot->setFixedSize(8, 8);
    // Linux units carry long descriptions; the name is cut rather than pushing the buttons out.
    applyStyle(m_name, sans(15, 600, item.disabled ? color::secondary : color::text));
    m_name->setFullText(item.name);
    applyStyle(m_detail, mono(11));
    m_detail->setFullText(vendorAndKind(item)
                          + (item.disabled ? u" · " + QCoreApplication::translate("StartupSection", "disattivato")
                                           : QString()));

    m_reveal->setIconSize(QSize(18, 18));
    m_reveal->setAccessibleDescription(item.name);
    m_reveal->setEnabled(!item.path.isEmpty());
    connect(m_reveal, &QToolButton::clicked, this, [this] { Q_EMIT revealRequested(m_item.path); });

    textButton(m_switch, {.size = 13, .horizontal = 8});
    m_switch->setAccessibleName((item.disabled ? tr("Riattiva %1") : tr("Disattiva %1")).arg(item.name));
    m_dot->setAccessibleName(item.pid > 0 ? tr("In esecuzione") : tr("Non in esecuzione"));
    // As wide for "Riattiva" as for "Disattiva", so the folder buttons line up from row to row.
    const QString widest = QCoreApplication::translate("StartupSection", "Disattiva");
    m_switch->setMinimumWidth(QFontMetrics(m_switch->font()).horizontalAdvance(widest) + 20);
    connect(m_switch, &QPushButton::clicked, this, [this] { Q_EMIT toggleRequested(m_item); });

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(m_name);
    text->addWidget(m_detail);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(0);
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    layout->addSpacing(12);
    layout->addLayout(text, 1);
    if (item.pid >= 1) {
        m_usage = makeLabel(usageText(item), mono(13, color::accentText), this);
        m_usage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addSpacing(10);
        layout->addWidget(m_usage);
    }
    layout->addSpacing(6);
    layout->addWidget(m_reveal, 0, Qt::AlignVCenter);
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
}

StartupSection::StartupSection(StartupEnv env, QWidget *parent, Reveal reveal)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_reveal(std::move(reveal))
    , m_count(makeLabel(QString(), mono(12), this))
    , m_loading(makeLabel(tr("leggo…"), mono(12), this))
    , m_empty(makeLabel(nothingStarts(), sans(14, 400, color::secondary), this))
    , m_list(new QVBoxLayout)
{
    setObjectName(QStringLiteral("startupSection"));
    if (!m_reveal)
        m_reveal = [runner = m_env.runner](const QString &path) { return zoradoza::reveal(runner, path); };

    auto *header = new QHBoxLayout;
    header->addWidget(makeLabel(tr("App di avvio"), sans(20, 700), this));
    header->addStretch();
    header->addWidget(m_count, 0, Qt::AlignVCenter);
    m_count->hide();

    auto *description = makeLabel(tr("Cosa parte da solo quando accendi il %1, e quanto pesa adesso.").arg(translated(wordsOf(m_env.platform).machine)),
                                  sans(14, 400, color::secondary), this);
    description->setWordWrap(true);
    // A replayed machine keeps its files and tools under the tool root: say so, since its
    // switches look like this machine's.
    if (!m_env.runner.toolRoot().isEmpty()) {
        m_replayNote = makeLabel(tr("Replica di una macchina registrata: Disattiva e Riattiva agiscono solo dentro %1, mai su "
                                    "questo %2.")
                                     .arg(m_env.runner.toolRoot(), translated(wordsOf(m_env.platform).machine)),
                                 mono(11, color::accentText), this);
        m_replayNote->setWordWrap(true);
    }

    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(header);
    layout->addWidget(description);
    if (m_replayNote)
        layout->addWidget(m_replayNote);
    layout->addSpacing(8);
    layout->addWidget(m_loading);
    m_empty->setObjectName(QStringLiteral("startupEmpty"));
    m_empty->setWordWrap(true);
    m_empty->hide();
    layout->addWidget(m_empty);
    layout->addLayout(m_list);
    layout->addSpacing(14);
    auto *closing = makeLabel(tr("Disattivare è reversibile: Zoradoza non cancella mai i file."), mono(11), this);
    closing->setWordWrap(true);
    layout->addWidget(closing);
    layout->addStretch();

    load();
}

QCoro::Task<> StartupSection::load(bool keepPlaces)
{
    const QPointer<StartupSection> self(this);
    QList<StartupItem> items;
    try {
        items = co_await loadStartup(m_env);
    } catch (const Error &) {
        // The screen keeps what it shows: "leggo…" on the first load, the previous list later.
        co_return;
    }
    if (!self)
        co_return;
    if (keepPlaces && m_items)
        items = inShownOrder(std::move(items), *m_items);
    showItems(std::move(items));
}

void StartupSection::showItems(QList<StartupItem> items)
{
    // A button with the focus (after a switch, its own) hands it to the same button of the same
    // item in the new list, or of the row now at its place.
    const QWidget *focus = window()->focusWidget();
    qsizetype focusedRow = -1;
    bool focusedSwitch = true;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (focus == m_rows[i]->switchButton() || focus == m_rows[i]->revealButton()) {
            focusedRow = i;
            focusedSwitch = focus == m_rows[i]->switchButton();
        }
    }
    const QString focusedLabel = focusedRow >= 0 ? m_rows[focusedRow]->item().label : QString();
    for (StartupRow *row : std::as_const(m_rows))
        row->deleteLater();
    m_rows.clear();
    while (QLayoutItem *child = m_list->takeAt(0)) {
        if (QWidget *widget = child->widget(); widget && !qobject_cast<StartupRow *>(widget))
            widget->deleteLater();
        delete child;
    }
    qint64 running = 0;
    for (const StartupItem &item : items) {
        if (item.pid > 0)
            ++running;
        auto *row = new StartupRow(item, wordsOf(m_env.platform), this);
        connect(row, &StartupRow::revealRequested, this, [this](const QString &path) { revealOrSay(this, m_reveal, path); });
        connect(row, &StartupRow::toggleRequested, this, [this](const StartupItem &item) { toggle(item); });
        m_list->addWidget(hairLine(this));
        m_list->addWidget(row);
        m_rows.append(row);
    }
    m_count->setText(tr("%1 attive su %2").arg(running).arg(items.size()));
    m_count->show();
    m_loading->hide();
    m_empty->setVisible(items.isEmpty());
    m_items = std::move(items);
    if (focusedRow >= 0 && !m_rows.isEmpty()) {
        const auto same = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                       [&focusedLabel](const StartupRow *row) { return row->item().label == focusedLabel; });
        const StartupRow *row = same != m_rows.cend() ? *same : m_rows[qMin(focusedRow, m_rows.size() - 1)];
        QWidget *button = focusedSwitch || !row->revealButton()->isEnabled() ? static_cast<QWidget *>(row->switchButton())
                                                                             : row->revealButton();
        button->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT loaded();
}

QCoro::Task<> StartupSection::toggle(StartupItem item)
{
    const QPointer<StartupSection> self(this);
    const ToggleQuestion question = toggleQuestion(item);
    const bool yes = co_await askToConfirm(this, question.title, question.body, question.confirm);
    if (!self || !yes)
        co_return;
    const StartupEnv env = m_env;
    const bool enable = item.disabled;
    // A system item waits for the password prompt: the user sees at once that it is under way.
    showToast(this, (enable ? tr("Riattivo %1…") : tr("Disattivo %1…")).arg(item.name));
    std::optional<QString> error;
    try {
        error = co_await setStartupEnabled(env, item, enable);
    } catch (const Error &) {
        // The switch ended without a result: nothing to tell, nothing to reload.
        co_return;
    }
    if (!self)
        co_return;
    if (error)
        showToast(this, tr("Non è riuscito: %1").arg(*error));
    else if (enable)
        showToast(this, tr("%1 riattivato: tornerà ad avviarsi da solo.").arg(item.name));
    else
        showToast(this, tr("%1 disattivato: non partirà più da solo.").arg(item.name));
    load(true);
}

} // namespace zoradoza
