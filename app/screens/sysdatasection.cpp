#include "app/screens/sysdatasection.h"

#include "app/history/foldermonitor.h"
#include "app/platform/error.h"
#include "app/platform/words.h"
#include "app/reading/format.h"
#include "app/screens/dialogs.h"
#include "app/screens/elements.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStringBuilder>
#include <QVBoxLayout>

#include <utility>

namespace zoradoza {

SystemDataSection::SystemDataSection(SystemDataOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_categories(systemCategories(m_options.platform, m_options.places))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeLabel(tr("Dati di sistema"), sans(20, 700), this));
    layout->addSpacing(4);
    QLabel *intro = makeLabel(translated(wordsOf(m_options.platform).systemDataIntro), sans(14, 400, color::secondary), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addSpacing(10);

    for (const SysCategory &category : std::as_const(m_categories)) {
        layout->addWidget(hairLine(this));
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 10, 0, 10);
        row->setSpacing(12);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(makeLabel(category.title, sans(15, 600), this));
        QLabel *subtitle = makeLabel(category.subtitle, mono(11), this);
        subtitle->setWordWrap(true);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        QLabel *size = sizeLabel(category.sizeText(), this);
        row->addWidget(size, 0, Qt::AlignVCenter);
        // The room of the watched folders' open button above, so the sizes stand in one column.
        row->addSpacing(row->spacing() + iconButtonSide);
        m_sizes.append(size);
        layout->addLayout(row);
    }

    if (hasLocalSnapshots(m_options.platform)) {
        layout->addSpacing(20);
        layout->addWidget(makeLabel(tr("SNAPSHOT LOCALI"), mono(11), this));
        layout->addSpacing(6);
        m_snapStatus = makeLabel(tr("leggo…"), mono(12), this);
        layout->addWidget(m_snapStatus);
        m_snapRows = new QWidget(this);
        auto *rows = new QVBoxLayout(m_snapRows);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        layout->addWidget(m_snapRows);
        layout->addSpacing(8);
        QLabel *closing = makeLabel(tr("Lo spazio degli snapshot non è misurabile senza permessi di amministratore; "
                                                      "macOS li libera da solo quando il disco si riempie."),
                                    mono(11), this);
        closing->setWordWrap(true);
        layout->addWidget(closing);
    }

    // All four du processes start now and finish in any order.
    for (qsizetype i = 0; i < m_categories.size(); ++i)
        measure(i);
    if (hasLocalSnapshots(m_options.platform))
        loadSnaps();
}

QStringList SystemDataSection::sizeTexts() const
{
    QStringList texts;
    for (const QLabel *label : m_sizes)
        texts.append(label->text());
    return texts;
}

QString SystemDataSection::snapshotStatus() const
{
    return m_snapStatus && !m_snapStatus->isHidden() ? m_snapStatus->text() : QString();
}

QStringList SystemDataSection::snapshotLabels() const
{
    QStringList labels;
    for (const QLabel *label : m_snapLabels)
        labels.append(label->text());
    return labels;
}

QCoro::Task<> SystemDataSection::measure(qsizetype index)
{
    QPointer<SystemDataSection> self(this);
    const Runner runner = m_options.runner;
    SysCategory category = m_categories[index];
    try {
        category = co_await measureCategory(runner, category);
    } catch (const Error &) {
        // du could not start: the row keeps saying it is measuring, as nothing was measured.
        co_return;
    }
    if (!self)
        co_return;
    m_categories[index] = category;
    showCategory(index);
}

void SystemDataSection::showCategory(qsizetype index)
{
    m_sizes[index]->setText(m_categories[index].sizeText());
}

QCoro::Task<> SystemDataSection::loadSnaps()
{
    QPointer<SystemDataSection> self(this);
    const Runner runner = m_options.runner;
    QList<LocalSnapshot> snaps = co_await listSnapshots(runner);
    if (!self)
        co_return;
    m_snaps = std::move(snaps);
    showSnaps();
}

void SystemDataSection::showSnaps()
{
    if (m_snaps && m_snaps->isEmpty()) {
        m_snapStatus->setText(tr("Nessuno snapshot locale."));
        applyStyle(m_snapStatus, sans(14, 400, color::secondary));
    }
    m_snapStatus->setVisible(!m_snaps || m_snaps->isEmpty());
    // A snapshot still listed keeps its row: a list read again, after a deletion or while the
    // user presses an "Elimina", never rebuilds the button under the mouse.
    auto *layout = static_cast<QVBoxLayout *>(m_snapRows->layout());
    QList<QWidget *> rows;
    QList<QLabel *> labels;
    QList<QPushButton *> buttons;
    const QList<LocalSnapshot> snaps = m_snaps.value_or(QList<LocalSnapshot>{});
    for (const LocalSnapshot &snapshot : snaps) {
        qsizetype shown = -1;
        for (qsizetype i = 0; i < m_shownSnaps.size() && shown < 0; ++i) {
            if (m_rows[i] && m_shownSnaps[i] == snapshot)
                shown = i;
        }
        if (shown >= 0) {
            rows.append(std::exchange(m_rows[shown], nullptr));
            labels.append(m_snapLabels[shown]);
            buttons.append(m_deleteButtons[shown]);
        } else {
            const SnapshotRow made = snapshotRow(snapshot);
            rows.append(made.row);
            labels.append(made.label);
            buttons.append(made.remove);
        }
    }
    qDeleteAll(m_rows);
    for (QWidget *row : std::as_const(rows))
        layout->removeWidget(row);
    for (QWidget *row : std::as_const(rows))
        layout->addWidget(row);
    m_shownSnaps = snaps;
    m_rows = rows;
    m_snapLabels = labels;
    m_deleteButtons = buttons;
}

SystemDataSection::SnapshotRow SystemDataSection::snapshotRow(const LocalSnapshot &snapshot)
{
    auto *row = new QWidget(m_snapRows);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(hairLine(row));
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 8, 0, 8);
    QLabel *label = makeLabel(snapshot.label(), sans(15, 600), row);
    line->addWidget(label, 1);
    QPushButton *remove = nullptr;
    if (snapshot.dateArg()) {
        remove = new QPushButton(tr("Elimina"), row);
        textButton(remove, {.greyed = true});
        remove->setAccessibleName(tr("Elimina %1").arg(snapshot.label()));
        remove->setEnabled(!m_options.actionsOff);
        remove->setToolTip(m_options.actionsOff.value_or(QString()));
        connect(remove, &QPushButton::clicked, this, [this, snapshot] { deleteAsked(snapshot); });
        line->addWidget(remove);
    } else {
        line->addWidget(makeLabel(tr("gestito da macOS"), mono(11), row));
    }
    column->addLayout(line);
    return {.row = row, .label = label, .remove = remove};
}

QCoro::Task<> SystemDataSection::deleteAsked(LocalSnapshot snapshot)
{
    QPointer<SystemDataSection> self(this);
    const Runner runner = m_options.runner;
    const QString title = tr("Eliminare lo snapshot?");
    const QString text = tr("%1. Perderai la possibilità di ripristinare i file a quel momento da questo %2. I backup "
                            "sul disco di Time Machine restano. Non si può annullare.")
                             .arg(snapshot.label(), translated(wordsOf(m_options.platform).machine));
    const QString confirmLabel = tr("Elimina");
    const bool yes = co_await askToConfirm(this, title, text, confirmLabel);
    if (!self || !yes)
        co_return;
    std::optional<QString> failure;
    try {
        failure = co_await deleteSnapshot(runner, snapshot);
    } catch (const Error &error) {
        failure = error.message();
    }
    if (!self)
        co_return;
    // A deleted snapshot's row goes at once rather than with the slower listing, so the rows
    // below it are where they will stay when the user reaches for the next one.
    if (!failure && m_snaps && m_snaps->removeAll(snapshot) > 0)
        showSnaps();
    showToast(this, failure ? tr("Non è riuscito: %1").arg(*failure) : tr("Snapshot eliminato."));
    co_await loadSnaps();
}

} // namespace zoradoza
