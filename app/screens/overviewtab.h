#pragma once

#include "app/platform/words.h"
#include "app/screens/tabbody.h"
#include "app/screens/tile.h"

#include "app/reading/reading.h"

class QLabel;

namespace zoradoza {

class AppActions;
class FindingsList;
class MonitorLoop;
class PairingCard;
class RowList;

// The chip text of a verdict: "Tutto ok" or the bottleneck's area.
QString chipText(const Verdict &verdict);
// Swap, processor and free disk, with the two-minute series of the first two; `areas` of the
// reading's diagnosis give the alarms.
QList<TileData> overviewTiles(const Reading &reading, const AreaSeverities &areas, const QList<double> &cpuHistory,
                              const QList<double> &swapHistory);

// The dark card with the verdict and the five heaviest apps.
class VerdictCard final : public Card
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VerdictCard)

public:
    // `words` name the file manager in the rows' menus.
    explicit VerdictCard(const Words &words, QWidget *parent = nullptr);
    void setVerdict(const Verdict &verdict);

    Dot *chipDot() const { return m_chipDot; }
    QLabel *chipLabel() const { return m_chipText; }
    QLabel *title() const { return m_title; }
    QLabel *detail() const { return m_detail; }
    RowList *rows() const { return m_rows; }

private:
    QLabel *m_title;
    QLabel *m_detail;
    RowList *m_rows;
    Dot *m_chipDot = nullptr;
    QLabel *m_chipText = nullptr;
};

// "Panoramica": verdict card, three tiles, findings and the pairing card, of the loop's reading;
// the rows and the findings act through `actions`.
class OverviewTab final : public TabBody
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverviewTab)

public:
    OverviewTab(const MonitorLoop &loop, AppActions &actions, const Words &words, QWidget *parent = nullptr);
    void sync() override;

    VerdictCard *verdictCard() const { return m_verdict; }
    TileRow *tiles() const { return m_tiles; }
    QWidget *findingsSection() const { return m_findingsSection; }
    FindingsList *findings() const { return m_findings; }
    PairingCard *pairingCard() const { return m_pairing; }

private:
    const MonitorLoop &m_loop;
    const AppActions &m_actions;
    VerdictCard *m_verdict;
    TileRow *m_tiles;
    QWidget *m_findingsSection;
    FindingsList *m_findings;
    PairingCard *m_pairing;
};

} // namespace zoradoza
