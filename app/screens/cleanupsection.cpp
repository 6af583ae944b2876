#include "app/screens/cleanupsection.h"

#include "app/cleanup/cleanupreport.h"
#include "app/platform/reveal.h"
#include "app/platform/words.h"
#include "app/reading/format.h"
#include "app/screens/dialogs.h"
#include "app/screens/elements.h"
#include "app/screens/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zoradoza {

using cleanup::Candidate;
using cleanup::Risk;

namespace {

QColor riskColor(Risk risk)
{
    switch (risk) {
    case Risk::green:
        return color::ok;
    case Risk::yellow:
        return color::warn;
    case Risk::red:
        return color::bad;
    }
    return color::secondary;
}

// A circular arrow: scan again.
QIcon refreshIcon(const QColor &colour)
{
    return drawnIcon(20, [&colour](QPainter &painter) {
        painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        const QRectF circle(4, 4, 12, 12);
        painter.drawArc(circle, 40 * 16, 290 * 16);
        QPainterPath head;
        head.moveTo(16.6, 2.6);
        head.lineTo(16.4, 7.6);
        head.lineTo(11.6, 6.6);
        painter.drawPath(head);
    });
}

constexpr int kIconButtonSide = 28;

QToolButton *iconButton(const QIcon &icon, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setFixedSize(kIconButtonSide, kIconButtonSide);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 4px; border-radius: 8px; }"
                                         "QToolButton:hover { background: %1; }")
                              .arg(color::surface.name())
                          + focusRule(u"QToolButton", 4, 4, 8));
    return button;
}

// A small arc turning while a scan runs.
class Spinner final : public QWidget
{
public:
    explicit Spinner(QWidget *parent)
        : QWidget(parent)
        , m_timer(new QTimer(this))
    {
        setFixedSize(16, 16);
        m_timer->setInterval(50);
        connect(m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }

protected:
    void showEvent(QShowEvent *) override { m_timer->start(); }
    void hideEvent(QHideEvent *) override { m_timer->stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setPen(QPen(color::divider, 2));
        painter.drawEllipse(box);
        painter.setPen(QPen(color::accent, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(box, -m_angle * 16, 100 * 16);
    }

private:
    QTimer *m_timer;
    int m_angle = 0;
};

} // namespace

CleanupSetup userCleanupSetup(const Places &places, PlacesReader reread, Runner runner, const QString &catalogFile)
{
    return {
        .clean = {.places = places, .reread = std::move(reread), .runner = runner},
        // The coroutine gets its own copies: the section may go while the scan runs.
        .scan = [=] { return cleanup::scanHome(places, runner, catalogFile); },
        .reveal = [runner](const QString &path) { reveal(runner, path); },
    };
}

CleanupSection::CleanupSection(CleanupSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
    , m_total(makeLabel(QString(), mono(13), this))
    , m_refresh(iconButton(refreshIcon(color::secondary), tr("Rianalizza"), this))
    , m_errorLine(makeLabel(QString(), sans(13, 500, color::bad), this))
    , m_notesLine(makeLabel(QString(), sans(12, 400, color::secondary), this))
    , m_offLine(makeLabel(QString(), sans(13, 500, color::warn), this))
    , m_progress(new QTimer(this))
    , m_scanning(new QWidget(this))
    , m_empty(makeLabel(QString(), sans(14, 400, color::secondary), this))
    , m_list(new QWidget(this))
    , m_rows(new QVBoxLayout(m_list))
    , m_clean(new QPushButton(this))
{
    setObjectName(QStringLiteral("cleanupSection"));
    m_total->setObjectName(QStringLiteral("cleanupTotal"));
    m_refresh->setObjectName(QStringLiteral("cleanupRefresh"));
    m_refresh->setAccessibleName(tr("Scansiona di nuovo"));
    m_errorLine->setObjectName(QStringLiteral("cleanupError"));
    m_errorLine->setWordWrap(true);
    m_notesLine->setObjectName(QStringLiteral("cleanupNotes"));
    m_notesLine->setWordWrap(true);
    m_offLine->setObjectName(QStringLiteral("cleanupOff"));
    m_offLine->setWordWrap(true);
    m_offLine->setText(m_setup.cleaningOff.value_or(QString()));
    m_offLine->setVisible(m_setup.cleaningOff.has_value());
    m_progress->setInterval(200);
    connect(m_progress, &QTimer::timeout, this, &CleanupSection::updateControls);
    m_empty->setObjectName(QStringLiteral("cleanupEmpty"));
    m_empty->setWordWrap(true);
    m_clean->setObjectName(QStringLiteral("cleanupClean"));
    primaryButton(m_clean);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(makeLabel(tr("Cosa posso cancellare?"), sans(18, 700), this), 1);
    header->addWidget(m_total);
    header->addWidget(m_refresh);

    auto *scanning = new QHBoxLayout(m_scanning);
    scanning->setContentsMargins(0, 8, 0, 8);
    scanning->setSpacing(10);
    scanning->addWidget(new Spinner(m_scanning));
    scanning->addWidget(makeLabel(tr("Misuro lo spazio reale…"), sans(14, 400, color::secondary), m_scanning));
    scanning->addStretch();

    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);

    auto *footnote = makeLabel(translated(words().realSizeNote),
                               sans(12, 400, color::secondary), this);
    footnote->setWordWrap(true);

    auto *button = new QHBoxLayout;
    button->addWidget(m_clean);
    button->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(m_errorLine);
    layout->addWidget(m_notesLine);
    layout->addWidget(m_scanning);
    layout->addWidget(m_empty);
    layout->addWidget(m_list);
    layout->addWidget(footnote);
    layout->addWidget(m_offLine);
    layout->addLayout(button);

    connect(m_refresh, &QToolButton::clicked, this, [this] { rescan(); });
    connect(m_clean, &QPushButton::clicked, this, [this] { confirmAndClean(); });
    rescan();
}

QList<Candidate> CleanupSection::selected() const
{
    QList<Candidate> chosen;
    for (const qsizetype index : m_selected)
        chosen.append(m_candidates->at(index));
    return chosen;
}

QCoro::Task<> CleanupSection::rescan()
{
    // The refresh button is disabled while the scan runs, which moves its focus away: it gets the
    // focus back when the list is there.
    const bool refreshFocused = window()->focusWidget() == m_refresh;
    m_candidates.reset();
    m_error.reset();
    m_notes.clear();
    m_selected.clear();
    showCandidates();
    QPointer<CleanupSection> self(this);
    std::optional<cleanup::ScanResult> found;
    std::optional<QString> failure;
    try {
        found = co_await m_setup.scan();
    } catch (const std::exception &error) {
        // Error carries its message as UTF-8 too.
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    m_candidates = found ? found->candidates : QList<Candidate>{};
    m_notes = found ? found->notes : QStringList{};
    m_kinds = found ? found->kinds : 0;
    m_error = failure;
    showCandidates();
    if (refreshFocused && m_refresh->isEnabled())
        m_refresh->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> CleanupSection::confirmAndClean()
{
    if (m_busy || m_selected.isEmpty() || !m_candidates || m_setup.cleaningOff)
        co_return;
    const QList<Candidate> chosen = selected();
    const QString title = tr("Libererai %1 reali").arg(gb(cleanup::realTotal(chosen)));
    QPointer<CleanupSection> self(this);
    const bool yes = co_await _confirm(this, title, cleanup::cleaningQuestion(chosen), tr("Sposta nel Cestino"));
    if (!yes || !self)
        co_return;
    m_busy = true;
    m_cleaning = int(std::count_if(chosen.begin(), chosen.end(), [](const Candidate &c) { return c.cleanable(); }));
    m_done = std::make_shared<std::atomic<int>>(0);
    cleanup::CleanInput input = m_setup.clean;
    // The worker only counts; the section reads the count on its own thread.
    input.progress = [done = m_done](int count, int) { done->store(count); };
    m_progress->start();
    updateControls();
    QList<cleanup::Untouched> untouched;
    try {
        untouched = co_await cleanup::cleanOffThread(chosen, std::move(input));
    } catch (const std::exception &error) {
        for (const Candidate &candidate : chosen)
            untouched.append({candidate, QString::fromUtf8(error.what())});
    }
    if (!self)
        co_return;
    m_busy = false;
    m_progress->stop();
    _toast(this, cleanup::cleaningReport(chosen, untouched), std::chrono::seconds(6));
    if (m_setup.cleaned) {
        QStringList paths;
        for (const Candidate &candidate : chosen)
            paths.append(candidate.paths);
        m_setup.cleaned(paths);
    }
    rescan();
}

void CleanupSection::showCandidates()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_candidates) {
        for (qsizetype i = 0; i < m_candidates->size(); ++i) {
            m_rows->addWidget(hairLine(m_list));
            m_rows->addWidget(makeRow(i));
        }
    }
    m_errorLine->setText(m_error ? tr("Scansione non riuscita: %1").arg(*m_error) : QString());
    m_errorLine->setVisible(m_error.has_value());
    m_notesLine->setText(m_notes.join(u'\n'));
    m_notesLine->setVisible(!m_notes.isEmpty());
    m_scanning->setVisible(!m_candidates);
    // A failed scan found nothing because it did not look: its error line says why instead.
    m_empty->setText(cleanup::nothingToClean(m_kinds));
    m_empty->setVisible(m_candidates && m_candidates->isEmpty() && !m_error);
    m_list->setVisible(m_candidates && !m_candidates->isEmpty());
    m_clean->setVisible(m_candidates && !m_candidates->isEmpty());
    updateControls();
}

void CleanupSection::updateControls()
{
    m_total->setText(m_candidates ? tr("%1 reali").arg(gb(cleanup::realTotal(*m_candidates))) : QString());
    m_total->setVisible(m_candidates.has_value());
    m_refresh->setEnabled(m_candidates && !m_busy);
    if (m_busy && m_cleaning > 1)
        m_clean->setText(tr("Pulisco… %1 di %2").arg(m_done->load()).arg(m_cleaning));
    else if (m_busy)
        m_clean->setText(tr("Pulisco…"));
    else if (m_selected.isEmpty())
        m_clean->setText(tr("Scegli cosa pulire"));
    else
        m_clean->setText(tr("Sposta nel Cestino · libererai %1 reali").arg(gb(cleanup::realTotal(selected()))));
    m_clean->setEnabled(!m_selected.isEmpty() && !m_busy && !m_setup.cleaningOff);
    const QList<QCheckBox *> ticks = m_list->findChildren<QCheckBox *>();
    for (QCheckBox *tick : ticks) {
        const qsizetype index = tick->property("candidate").toLongLong();
        tick->setEnabled(m_candidates && m_candidates->at(index).cleanable() && !m_busy);
    }
}

QWidget *CleanupSection::makeRow(qsizetype index)
{
    const Candidate &candidate = m_candidates->at(index);
    auto *row = new QWidget(m_list);
    row->setObjectName(QStringLiteral("cleanupRow"));

    auto *tick = new QCheckBox(row);
    tick->setObjectName(QStringLiteral("cleanupTick"));
    tick->setProperty("candidate", QVariant::fromValue(qlonglong(index)));
    tick->setCursor(Qt::PointingHandCursor);
    tick->setAccessibleName(candidate.label);
    connect(tick, &QCheckBox::toggled, this, [this, index](bool ticked) { setTicked(index, ticked); });

    auto *label = new ElidedLabel(row);
    label->setObjectName(QStringLiteral("cleanupLabel"));
    applyStyle(label, sans(15, 600));
    label->setFullText(candidate.label);
    label->setToolTip(candidate.label);

    auto *risk = new QHBoxLayout;
    risk->setSpacing(6);
    auto *riskDot = new Dot(4, riskColor(candidate.risk()), row);
    riskDot->setAccessibleName(tr("Rischio: %1").arg(cleanup::riskText(candidate)));
    risk->addWidget(riskDot);
    auto *riskText = makeLabel(cleanup::riskText(candidate), sans(12, 500, color::secondary), row);
    riskText->setObjectName(QStringLiteral("cleanupRisk"));
    risk->addWidget(riskText);
    risk->addStretch();

    auto *after = makeLabel(candidate.after(), sans(12, 400, color::secondary), row);
    after->setWordWrap(true);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    column->addWidget(label);
    column->addLayout(risk);
    column->addWidget(after);

    auto *size = makeLabel(gb(candidate.sizeBytes), mono(14, color::accent), row);
    size->setObjectName(QStringLiteral("cleanupSize"));

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(12);
    layout->addWidget(tick, 0, Qt::AlignTop);
    layout->addLayout(column, 1);
    layout->addWidget(size, 0, Qt::AlignTop);
    if (!candidate.paths.isEmpty()) {
        auto *show = iconButton(folderIcon(color::secondary), translated(words().showInFileManager), row);
        show->setObjectName(QStringLiteral("cleanupReveal"));
        show->setAccessibleName(show->toolTip());
        show->setAccessibleDescription(candidate.label);
        const QString first = candidate.paths.first();
        connect(show, &QToolButton::clicked, this, [this, first] {
            if (m_setup.reveal)
                m_setup.reveal(first);
        });
        layout->addWidget(show, 0, Qt::AlignTop);
    } else {
        // The same room as the button, so every size sits in one column.
        layout->addSpacing(layout->spacing() + kIconButtonSide);
    }
    return row;
}

void CleanupSection::setTicked(qsizetype index, bool ticked)
{
    m_selected.removeAll(index);
    if (ticked)
        m_selected.append(index);
    updateControls();
}

} // namespace zoradoza
