#include "app/screens/overviewtab.h"

#include "app/monitor/appactions.h"
#include "app/monitor/monitorloop.h"
#include "app/screens/pairingcard.h"
#include "app/screens/approw.h"
#include "app/screens/findings.h"
#include "app/reading/format.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zoradoza {

namespace {

// The verdict's area in words: its key ("cpu") is a name for scripts, not for people.
QString areaWords(const QString &area)
{
    if (area == u"memoria")
        return QCoreApplication::translate("Overview", "memoria");
    if (area == u"cpu")
        return QCoreApplication::translate("Overview", "processore");
    if (area == u"disco")
        return QCoreApplication::translate("Overview", "disco");
    return area;
}

} // namespace

QString chipText(const Verdict &verdict)
{
    if (verdict.area == u"ok")
        return QCoreApplication::translate("Overview", "Tutto ok");
    return QCoreApplication::translate("Overview", "Collo di bottiglia: %1").arg(areaWords(verdict.area));
}

QList<TileData> overviewTiles(const Reading &reading, const AreaSeverities &areas, const QList<double> &cpuHistory,
                              const QList<double> &swapHistory)
{
    const Stats &stats = reading.stats;
    const double lastCpu = cpuHistory.isEmpty() ? 0 : cpuHistory.last();
    return {
        swapTile(areas, stats, swapHistory),
        // Where the verdict judges the processor by how long work waited for it, the tile shows
        // that figure; elsewhere the load it judges by.
        {.label = QStringLiteral("CPU"),
         .value = percent(lastCpu),
         .caption = stats.pressure.cpu
                        ? QCoreApplication::translate("Overview", "attesa %1").arg(percent(stats.pressure.cpu->some * 100))
                        : QCoreApplication::translate("Overview", "carico %1").arg(oneDecimal(stats.load)),
         .alarm = critical(areas.processor),
         .series = cpuHistory},
        // The disk tile stands for the disk in both of its verdicts: its space, and its traffic
        // when work waits for it.
        {.label = QCoreApplication::translate("Overview", "Disco libero"),
         .value = gb(stats.diskFree),
         .caption = critical(areas.io) && stats.pressure.io
                        ? QCoreApplication::translate("Overview", "sovraccarico: attesa %1").arg(percent(stats.pressure.io->some * 100))
                        : QCoreApplication::translate("Overview", "su %1").arg(gb(stats.diskTotal)),
         .alarm = critical(areas.disk) || critical(areas.io),
         .series = std::nullopt},
    };
}

VerdictCard::VerdictCard(const Words &words, QWidget *parent)
    : Card(color::darkCard, 24, parent)
    , m_title(makeLabel(QString(), sans(26, 650, color::white), this))
    , m_detail(makeLabel(QString(), sans(16, 400, color::withOpacity(color::white, 0.7)), this))
    , m_rows(new RowList(false, true, words, this))
{
    auto *chip = new Card(color::withOpacity(color::white, 0.08), 13, this);
    chip->setFixedHeight(26);
    m_chipDot = new Dot(4, color::ok, chip);
    m_chipText = makeLabel(QString(), mono(12, color::white), chip);
    auto *chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(11, 0, 12, 0);
    chipLayout->setSpacing(8);
    chipLayout->addWidget(m_chipDot, 0, Qt::AlignVCenter);
    chipLayout->addWidget(m_chipText, 0, Qt::AlignVCenter);

    m_title->setWordWrap(true);
    m_detail->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 14);
    layout->setSpacing(0);
    layout->addWidget(chip, 0, Qt::AlignLeft);
    layout->addSpacing(16);
    layout->addWidget(m_title);
    layout->addSpacing(8);
    layout->addWidget(m_detail);
    layout->addSpacing(22);
    layout->addWidget(makeLabel(tr("I 5 CHE PESANO DI PIÙ"), mono(11, color::faintOnDark), this));
    layout->addSpacing(8);
    layout->addWidget(m_rows);
}

void VerdictCard::setVerdict(const Verdict &verdict)
{
    m_chipDot->setColor(severityColor(verdict.severity));
    m_chipDot->setAccessibleName(severityText(verdict.severity));
    setLabel(m_chipText, chipText(verdict), color::white);
    setLabel(m_title, verdict.title, color::white);
    setLabel(m_detail, verdict.detail, color::withOpacity(color::white, 0.7));
}

OverviewTab::OverviewTab(const MonitorLoop &loop, AppActions &actions, const Words &words, QWidget *parent)
    : TabBody(parent)
    , m_loop(loop)
    , m_actions(actions)
    , m_verdict(new VerdictCard(words, this))
    , m_tiles(new TileRow(3, this))
    , m_findingsSection(new QWidget(this))
    , m_findings(new FindingsList(m_findingsSection))
    , m_pairing(new PairingCard(words, this))
{
    auto *findingsLayout = new QVBoxLayout(m_findingsSection);
    findingsLayout->setContentsMargins(0, 10, 0, 0);
    findingsLayout->setSpacing(8);
    findingsLayout->addWidget(makeLabel(tr("DA CONTROLLARE"), mono(11), m_findingsSection));
    findingsLayout->addWidget(m_findings);
    m_findingsSection->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(m_verdict);
    layout->addWidget(m_tiles);
    layout->addWidget(m_findingsSection);
    layout->addSpacing(10);
    layout->addWidget(m_pairing);

    m_verdict->rows()->setActionsOff(actions.actionsOff());
    m_findings->setActionsOff(actions.actionsOff());
    connectActions(m_verdict->rows(), actions);
    QPointer<AppActions> target = &actions;
    connect(m_findings, &FindingsList::onAction, this, [target](const Finding &finding) {
        if (target)
            target->remedy(finding);
    });
}

void OverviewTab::sync()
{
    const Reading &reading = *m_loop.reading();
    const Diagnosis &diagnosis = m_loop.diagnosis();
    m_verdict->setVerdict(diagnosis.verdict);
    m_verdict->rows()->setGroups(reading.groups.first(qMin<qsizetype>(5, reading.groups.size())), m_actions.paused());
    m_tiles->setData(overviewTiles(reading, diagnosis.areas, m_loop.cpuHistory(), m_loop.swapHistory()));
    m_findings->setFindings(diagnosis.findings);
    m_findingsSection->setVisible(!diagnosis.findings.isEmpty());
}

} // namespace zoradoza
