/*
 * Runs a cycle of scanning, ticking, confirming and cleaning, whose state lives in members that
 * two functions turn into widgets. rescan fills m_candidates, where an empty optional means that a
 * scan is running; showCandidates then rebuilds the rows and ends in updateControls, which sets
 * texts and enabled states. Ticks are kept as indices into m_candidates, so both are cleared
 * together before a scan. confirmAndClean copies the ticked candidates, has them cleaned off the
 * interface thread and ends in another rescan. Both coroutines hold a QPointer to the section and
 * stop if it was deleted while they waited.
 */
#include "app/screens/cleanupsection.h"

#include "app/cleanup/cleanupreport.h"
#include "app/platform/words.h"
#include "app/reading/format.h"
#include "app/screens/dialogs.h"
#include "app/screens/elements.h"
#include "app/screens/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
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
        // Qt counts arc angles in sixteenths of a degree: the arc starts at 40° and runs 290°
        // anticlockwise to 330°, which leaves a 70° gap at the right.
        painter.drawArc(circle, 40 * 16, 290 * 16);
        QPainterPath head;
        head.moveTo(16.6, 2.6);
        head.lineTo(16.4, 7.6);
        head.lineTo(11.6, 6.6);
        painter.drawPath(head);
    });
}

} // namespace

// Members are built in declaration order: setup is moved away first, so later code reads m_setup,
// and m_list and m_bar exist before the layout and the button built on them. The scan starts last,
// because its first step already shows and hides the parts.
CleanupSection::CleanupSection(CleanupSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
    , m_total(makeLabel(QString(), mono(13), this))
    , m_refresh(iconButton(refreshIcon(color::secondary), tr("Rianalizza"), this))
    , m_errorLine(makeLabel(QString(), sans(13, 500, color::badText), this))
    , m_notesLine(makeLabel(QString(), sans(12, 400, color::secondary), this))
    , m_offLine(makeLabel(QString(), sans(13, 500, color::warnText), this))
    , m_progress(new QTimer(this))
    , m_scanning(new QWidget(this))
    , m_empty(makeLabel(QString(), sans(14, 400, color::secondary), this))
    , m_list(new QWidget(this))
    , m_rows(new QVBoxLayout(m_list))
    , m_bar(new QWidget(this))
    , m_clean(new QPushButton(m_bar))
{
    nameParts();
    // Five times a second is enough for a text that counts; the timer runs only during a cleaning.
    m_progress->setInterval(200);
    connect(m_progress, &QTimer::timeout, this, &CleanupSection::updateControls);
    buildScanning();
    buildBar();
    buildColumn();
    connect(m_refresh, &QToolButton::clicked, this, [this] { rescan(); });
    connect(m_clean, &QPushButton::clicked, this, [this] { confirmAndClean(); });
    rescan();
}

void CleanupSection::nameParts()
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
    // An empty optional means that cleaning is allowed. A reason turns off only the cleaning:
    // scanning and ticking go on working.
    m_offLine->setText(m_setup.cleaningOff.value_or(QString()));
    m_offLine->setVisible(m_setup.cleaningOff.has_value());
    m_empty->setObjectName(QStringLiteral("cleanupEmpty"));
    m_empty->setWordWrap(true);
    m_bar->setObjectName(QStringLiteral("cleanupBar"));
    m_clean->setObjectName(QStringLiteral("cleanupClean"));
}

void CleanupSection::buildScanning()
{
    auto *scanning = new QHBoxLayout(m_scanning);
    scanning->setContentsMargins(0, 8, 0, 8);
    scanning->setSpacing(10);
    scanning->addWidget(new Spinner(m_scanning));
    scanning->addWidget(makeLabel(tr("Misuro lo spazio reale…"), sans(14, 400, color::secondary), m_scanning));
    scanning->addStretch();
}

void CleanupSection::buildBar()
{
    primaryButton(m_clean);
    // A hair line on top parts the bar from the list that scrolls under it.
    m_bar->setAutoFillBackground(true);
    auto *bar = new QVBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 0, 12);
    bar->setSpacing(10);
    bar->addWidget(hairLine(m_bar));
    auto *button = new QHBoxLayout;
    button->addWidget(m_clean);
    button->addStretch();
    bar->addLayout(button);
}

void CleanupSection::buildColumn()
{
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(makeLabel(tr("Cosa posso cancellare?"), sans(18, 700), this), 1);
    header->addWidget(m_total);
    header->addWidget(m_refresh);

    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);

    auto *footnote = makeLabel(translated(wordsOf(m_setup.clean.places.platform).realSizeNote),
                               sans(12, 400, color::secondary), this);
    footnote->setWordWrap(true);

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
    layout->addWidget(m_bar);
}

// Returns copies, which outlive the next scan as the indices do not. Ticks exist only beside a
// loaded list, so m_candidates has a value whenever the loop has an index to look up.
QList<Candidate> CleanupSection::selected() const
{
    QList<Candidate> chosen;
    for (const qsizetype index : m_selected)
        chosen.append(m_candidates->at(index));
    return chosen;
}

// A QCoro task starts at once and goes on when its handle is dropped, so callers need not await
// it; the old list is already gone when the call returns.
QCoro::Task<> CleanupSection::rescan()
{
    // The refresh button is disabled while the scan runs, which moves its focus away: it gets the
    // focus back when the list is there.
    const bool refreshFocused = window()->focusWidget() == m_refresh;
    // The list goes while the scan runs; the section keeps its height meanwhile, so the page
    // around it neither shrinks nor loses its scroll position.
    if (m_candidates && !m_candidates->isEmpty() && isVisible())
        setMinimumHeight(height());
    // The empty optional makes showCandidates show the spinner line and disable the refresh
    // button, so a second click cannot start another scan beside this one.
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
    // A failed scan gives an empty list, not an empty optional; otherwise the spinner would stay
    // and the refresh button would remain disabled.
    m_candidates = found ? found->candidates : QList<Candidate>{};
    m_notes = found ? found->notes : QStringList{};
    m_kinds = found ? found->kinds : 0;
    m_error = failure;
    showCandidates();
    // The held height is let go only after the new rows are in; earlier, the section could shrink
    // between the two lists.
    setMinimumHeight(0);
    if (refreshFocused && m_refresh->isEnabled())
        m_refresh->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> CleanupSection::confirmAndClean()
{
    // The method is public, so it tests the button's conditions itself.
    if (m_busy || m_selected.isEmpty() || !m_candidates || m_setup.cleaningOff)
        co_return;
    // Copied before the question is asked, so what the user confirms is what gets cleaned, even if
    // the ticks change meanwhile.
    const QList<Candidate> chosen = selected();
    const QString title = cleanup::cleaningTitle(chosen);
    QPointer<CleanupSection> self(this);
    const bool yes = co_await askToConfirm(this, title, cleanup::cleaningQuestion(chosen), tr("Sposta nel Cestino"));
    if (!yes || !self)
        co_return;
    m_busy = true;
    // Only cleanable candidates count: of three chosen with one refused, the button counts up to
    // 2.
    m_cleaning = int(std::count_if(chosen.begin(), chosen.end(), [](const Candidate &c) { return c.cleanable(); }));
    // Each cleaning gets a new counter at 0. The progress callback shares its ownership, so the
    // worker can still count after the section is gone.
    m_done = std::make_shared<std::atomic<int>>(0);
    cleanup::CleanOptions input = m_setup.clean;
    // The worker only counts; the section reads the count on its own thread.
    input.progress = [done = m_done](int count, int) { done->store(count); };
    m_progress->start();
    updateControls();
    QList<cleanup::Untouched> untouched;
    try {
        untouched = co_await cleanup::cleanOffThread(chosen, std::move(input));
    } catch (const std::exception &error) {
        // An exception brings no list of what was done, so each chosen candidate is reported as
        // untouched with the error's message.
        for (const Candidate &candidate : chosen)
            untouched.append({candidate, QString::fromUtf8(error.what())});
    }
    if (!self)
        co_return;
    // Cleared before the rescan, whose updateControls would otherwise go on showing the cleaning
    // text and keep the boxes disabled.
    m_busy = false;
    m_progress->stop();
    showToast(this, cleanup::cleaningReport(chosen, untouched), std::chrono::seconds(6));
    if (m_setup.cleaned) {
        // The callback gets the paths of all chosen candidates, those reported as untouched
        // included.
        QStringList paths;
        for (const Candidate &candidate : chosen)
            paths.append(candidate.paths);
        m_setup.cleaned(paths);
    }
    rescan();
}

void CleanupSection::showCandidates()
{
    // A layout item does not own its widget, so both are deleted. The widgets go at once, not with
    // deleteLater: updateControls looks for boxes under m_list, and a leftover one would carry an
    // index into the old list.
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
    // The spinner, the empty text and the list exclude each other; after a failed scan none of
    // them shows, only the error line.
    m_scanning->setVisible(!m_candidates);
    // A failed scan found nothing because it did not look: its error line says why instead.
    m_empty->setText(cleanup::nothingToClean(m_kinds));
    m_empty->setVisible(m_candidates && m_candidates->isEmpty() && !m_error);
    m_list->setVisible(m_candidates && !m_candidates->isEmpty());
    m_bar->setVisible(m_candidates && !m_candidates->isEmpty());
    updateControls();
}

// Runs on each tick, on each beat of the progress timer and at the end of showCandidates, so it
// only adjusts existing widgets and leaves the rows standing.
void CleanupSection::updateControls()
{
    m_total->setText(m_candidates ? tr("%1 reali").arg(gb(cleanup::shownTotal(*m_candidates))) : QString());
    m_total->setVisible(m_candidates.has_value());
    m_refresh->setEnabled(m_candidates && !m_busy);
    // With several to clean the text counts along, such as "Pulisco… 1 di 3" once the first of
    // three is done; a single one needs no count.
    if (m_busy && m_cleaning > 1)
        m_clean->setText(tr("Pulisco… %1 di %2").arg(m_done->load()).arg(m_cleaning));
    else if (m_busy)
        m_clean->setText(tr("Pulisco…"));
    else if (m_selected.isEmpty())
        m_clean->setText(tr("Scegli cosa pulire"));
    else
        m_clean->setText(cleanup::cleanButtonText(selected()));
    m_clean->setEnabled(!m_selected.isEmpty() && !m_busy && !m_setup.cleaningOff);
    const QList<QCheckBox *> ticks = m_list->findChildren<QCheckBox *>();
    for (QCheckBox *tick : ticks) {
        // makeRow stored this index on the box. Testing m_candidates before at() matters, since
        // the optional is empty during a scan.
        const qsizetype index = tick->property("candidate").toLongLong();
        tick->setEnabled(m_candidates && m_candidates->at(index).cleanable() && !m_busy);
    }
}

// The reference into m_candidates is good only while the row is built, because a rescan drops the
// list; the lambdas therefore keep the index or a copied path.
QWidget *CleanupSection::makeRow(qsizetype index)
{
    const Candidate &candidate = m_candidates->at(index);
    const bool cleanable = candidate.cleanable();
    auto *row = new QWidget(m_list);
    row->setObjectName(QStringLiteral("cleanupRow"));
    row->setProperty("candidate", QVariant::fromValue(qlonglong(index)));
    // Sends the row's mouse events through eventFilter, which knows a row by the object name set
    // above.
    row->installEventFilter(this);
    if (cleanable)
        row->setCursor(Qt::PointingHandCursor);

    auto *tick = new QCheckBox(row);
    tick->setObjectName(QStringLiteral("cleanupTick"));
    tick->setProperty("candidate", QVariant::fromValue(qlonglong(index)));
    tick->setCursor(Qt::PointingHandCursor);
    tick->setAccessibleName(candidate.label);
    connect(tick, &QCheckBox::toggled, this, [this, index](bool ticked) { setTicked(index, ticked); });

    // A reported-only row cannot be ticked and counts in no total: it reads as switched off.
    const QColor strong = cleanable ? color::text : color::secondary;
    auto *label = new ElidedLabel(row);
    label->setObjectName(QStringLiteral("cleanupLabel"));
    applyStyle(label, sans(15, 600, strong));
    label->setKeepPathEnd(true);
    label->setFullText(candidate.label);
    label->setToolTip(plainToolTip(candidate.label));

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
    if (candidate.sharedBytes > 0) {
        auto *shared = makeLabel(cleanup::sharedText(candidate.sharedBytes), sans(12, 400, color::secondary), row);
        shared->setObjectName(QStringLiteral("cleanupShared"));
        shared->setWordWrap(true);
        column->addWidget(shared);
    }
    if (candidate.refusal) {
        auto *refusal = makeLabel(cleanup::refusalText(*candidate.refusal), sans(12, 500, color::warnText), row);
        refusal->setObjectName(QStringLiteral("cleanupRefusal"));
        refusal->setWordWrap(true);
        column->addWidget(refusal);
    }

    QLabel *size = sizeLabel(gb(candidate.sizeBytes), row);
    size->setObjectName(QStringLiteral("cleanupSize"));
    if (!cleanable)
        setLabel(size, size->text(), color::secondary);

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(12);
    layout->addWidget(tick, 0, Qt::AlignTop);
    layout->addLayout(column, 1);
    layout->addWidget(size, 0, Qt::AlignTop);
    if (!candidate.paths.isEmpty()) {
        auto *show = iconButton(folderIcon(color::secondary), translated(wordsOf(m_setup.clean.places.platform).showInFileManager), row);
        show->setObjectName(QStringLiteral("cleanupReveal"));
        show->setAccessibleDescription(candidate.label);
        const QString first = candidate.paths.first();
        connect(show, &QToolButton::clicked, this, [this, first] {
            // Without a reveal function the button does nothing.
            if (m_setup.reveal)
                revealOrSay(this, m_setup.reveal, first);
        });
        layout->addWidget(show, 0, Qt::AlignTop);
    } else {
        // The same room as the button, so every size sits in one column.
        layout->addSpacing(layout->spacing() + iconButtonSide);
    }
    return row;
}

bool CleanupSection::eventFilter(QObject *watched, QEvent *event)
{
    // The row's texts take no clicks, so a click on them or between them reaches the row; the box
    // and the reveal button keep their own.
    auto *row = qobject_cast<QWidget *>(watched);
    if (row && event->type() == QEvent::MouseButtonRelease && row->objectName() == u"cleanupRow") {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        auto *tick = row->findChild<QCheckBox *>(QStringLiteral("cleanupTick"));
        // The release must fall inside the row, so dragging off it cancels the click. A disabled
        // box, not cleanable or in a running cleaning, is left as it is.
        if (mouse->button() == Qt::LeftButton && row->rect().contains(mouse->position().toPoint()) && tick
            && tick->isEnabled()) {
            // Toggling the box, not calling setTicked, keeps its mark and m_selected in step: the
            // toggled signal leads to setTicked.
            tick->toggle();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CleanupSection::setTicked(qsizetype index, bool ticked)
{
    // Removing first keeps an index from being listed twice. With 2 and 0 ticked, unticking 2
    // leaves 0, and ticking it again gives 0, 2.
    m_selected.removeAll(index);
    if (ticked)
        m_selected.append(index);
    updateControls();
}

} // namespace zoradoza
