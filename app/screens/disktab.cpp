#include "app/screens/disktab.h"

#include "app/monitor/foldersizes.h"
#include "app/monitor/monitorloop.h"
#include "app/platform/error.h"
#include "app/platform/words.h"
#include "app/reading/format.h"
#include "app/screens/cavrilloncard.h"
#include "app/screens/desktopfolders.h"
#include "app/screens/dialogs.h"
#include "app/screens/elements.h"
#include "app/screens/usagebar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoradoza {

namespace {

// An open folder drawn in the secondary colour.
QIcon openFolderIcon()
{
    return drawnIcon(18, [](QPainter &painter) {
        painter.setPen(QPen(color::secondary, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        QPainterPath back;
        back.moveTo(2.5, 14);
        back.lineTo(2.5, 4.5);
        back.lineTo(6.5, 4.5);
        back.lineTo(8, 6);
        back.lineTo(13.5, 6);
        back.lineTo(13.5, 8);
        painter.drawPath(back);
        QPainterPath front;
        front.moveTo(2.5, 14);
        front.lineTo(5, 8);
        front.lineTo(16, 8);
        front.lineTo(13.5, 14);
        front.closeSubpath();
        painter.drawPath(front);
    });
}

// A small cross: take the folder out of the list.
QIcon removeIcon()
{
    return drawnIcon(16, [](QPainter &painter) {
        painter.setPen(QPen(color::secondary, 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        painter.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
    });
}

QIcon plusIcon()
{
    return drawnIcon(16, [](QPainter &painter) {
        painter.setPen(QPen(color::accent, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(8, 3), QPointF(8, 13));
        painter.drawLine(QPointF(3, 8), QPointF(13, 8));
    });
}

QString sizeText(qint64 bytes)
{
    return bytes < 0 ? QCoreApplication::translate("DiskTab", "misuro…") : gb(bytes);
}

// The places with the folders the tab lists: the known folders of the user's places, whether or
// not a measuring run has listed them yet.
SystemPlaces withShownFolders(SystemPlaces places)
{
    for (const Folder &folder : knownFolders(places.user))
        places.shown.append(folder.path);
    return places;
}

void clearRows(QWidget *holder)
{
    qDeleteAll(holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

QVBoxLayout *column(QWidget *holder)
{
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

DiskTab::DiskTab(DiskTabOptions options, QWidget *parent)
    : TabBody(parent)
    , m_options(std::move(options))
    , m_diskLine(makeLabel(QString(), mono(12), this))
    , m_bar(new UsageBar(this))
    , m_folderRows(new QWidget(this))
    , m_noFolders(makeLabel(tr("Nessuna delle cartelle che tengo d'occhio esiste ancora: aggiungine una qui sotto."),
                            sans(14, 400, color::secondary), this))
    , m_forecast(makeLabel(QString(), sans(15, 500), this))
    , m_growth(new QWidget(this))
    , m_hint(makeLabel(tr("Le cartelle vengono misurate ogni 6 ore."), mono(11), this))
    , m_add(new QPushButton(plusIcon(), tr("Tieni d'occhio un'altra cartella"), this))
    , m_systemData(new SystemDataSection({m_options.platform, m_options.runner, withShownFolders(m_options.places),
                                          m_options.actionsOff},
                                         this))
    , m_card(new CavrillonCard(translated(cavrillonHeadline, "CavrillonCard"), translated(cavrillonBlurb, "CavrillonCard"),
                               this))
{
    if (!m_options.openPath)
        m_options.openPath = pathOpener(m_options.platform, m_options.runner);
    if (!m_options.chooseFolder)
        m_options.chooseFolder = folderChooser(m_options.platform, m_options.runner, m_options.places.user.home, this);

    auto *layout = column(this);
    auto *title = new QHBoxLayout;
    title->addWidget(makeLabel(tr("Disco"), sans(20, 700), this));
    title->addStretch();
    title->addWidget(m_diskLine, 0, Qt::AlignVCenter);
    layout->addLayout(title);
    layout->addSpacing(10);
    layout->addWidget(m_bar);
    layout->addSpacing(22);
    layout->addWidget(makeLabel(tr("CARTELLE CHE CRESCONO DI NASCOSTO"), mono(11), this));
    layout->addSpacing(6);
    column(m_folderRows);
    layout->addWidget(m_folderRows);
    m_noFolders->setObjectName(QStringLiteral("diskNoFolders"));
    m_noFolders->setWordWrap(true);
    m_noFolders->hide();
    layout->addWidget(m_noFolders);
    layout->addSpacing(8);
    QLabel *note = makeLabel(tr("Spazio realmente occupato. I dischi virtuali montati non sono contati."), mono(11), this);
    note->setWordWrap(true);
    layout->addWidget(note);

    layout->addSpacing(24);
    layout->addWidget(makeLabel(tr("COSA CRESCE DI PIÙ"), mono(11), this));
    layout->addSpacing(8);
    auto *card = new Card(color::surface, 18, this);
    auto *inside = new QVBoxLayout(card);
    inside->setContentsMargins(18, 16, 18, 12);
    inside->setSpacing(8);
    m_forecast->setParent(card);
    m_forecast->setWordWrap(true);
    inside->addWidget(m_forecast);
    m_growth->setParent(card);
    column(m_growth);
    inside->addWidget(m_growth);
    m_hint->setParent(card);
    inside->addWidget(m_hint);
    m_add->setParent(card);
    textButton(m_add, {.alignLeft = true});
    m_add->setIconSize(QSize(14, 14));
    inside->addWidget(m_add, 0, Qt::AlignLeft);
    layout->addWidget(card);
    connect(m_add, &QPushButton::clicked, this, [this] { addFolder(); });

    layout->addSpacing(28);
    layout->addWidget(m_systemData);
    layout->addSpacing(28);
    layout->addWidget(m_card);
    connect(m_card, &CavrillonCard::openRequested, this, &DiskTab::openRequested);
}

DiskTab::DiskTab(DiskTabOptions options, const MonitorLoop &loop, const FolderSizes &folders, QWidget *parent)
    : DiskTab(std::move(options), parent)
{
    m_loop = &loop;
    m_folderSizes = &folders;
}

void DiskTab::sync()
{
    if (m_loop && m_folderSizes)
        display(m_loop->reading()->stats, m_folderSizes->folders(), m_folderSizes->history());
}

QStringList DiskTab::folderNames() const
{
    QStringList names;
    for (const QLabel *label : m_names)
        names.append(static_cast<const ElidedLabel *>(label)->fullText());
    return names;
}

QStringList DiskTab::folderSizes() const
{
    QStringList sizes;
    for (const QLabel *label : m_sizes)
        sizes.append(label->text());
    return sizes;
}

void DiskTab::display(const Stats &stats, const QList<Folder> &folders, const History &history)
{
    setLabel(m_diskLine, tr("%1 liberi su %2").arg(gb(stats.diskFree), gb(stats.diskTotal)), color::secondary);
    m_bar->setFraction(stats.diskTotal > 0 ? 1.0 - double(stats.diskFree) / double(stats.diskTotal) : 0.0);
    if (const QString name = tr("Disco: %1 liberi su %2").arg(gb(stats.diskFree), gb(stats.diskTotal));
        name != m_bar->accessibleName())
        m_bar->setAccessibleName(name);
    showFolders(folders);
    showMonitor(stats, folders, history);
}

void DiskTab::showFolders(const QList<Folder> &folders)
{
    // The rows stay while the run's list stays the same; only the sizes change as du finishes.
    const auto sameList = [&] {
        if (folders.size() != m_shownFolders.size())
            return false;
        for (qsizetype i = 0; i < folders.size(); ++i) {
            if (folders[i].name != m_shownFolders[i].name || folders[i].path != m_shownFolders[i].path
                || folders[i].watched != m_shownFolders[i].watched)
                return false;
        }
        return true;
    };
    if (!sameList()) {
        clearRows(m_folderRows);
        m_names.clear();
        m_sizes.clear();
        m_openButtons.clear();
        m_removeButtons.clear();
        for (const Folder &folder : folders) {
            auto *row = new QWidget(m_folderRows);
            auto *rowColumn = column(row);
            rowColumn->addWidget(hairLine(row));
            auto *line = new QHBoxLayout;
            line->setContentsMargins(0, 8, 0, 8);
            line->setSpacing(12);
            auto *name = new ElidedLabel(row);
            applyStyle(name, sans(15, 600));
            name->setFullText(folder.name);
            // As wide as the name needs, less when the row is short of room.
            name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            line->addWidget(name);
            const QString path = folder.path;
            // A folder the user added is taken away by the cross beside its name, which leaves
            // the sizes of every row and section in one column.
            QToolButton *remove = nullptr;
            if (folder.watched) {
                remove = iconButton(removeIcon(), tr("Non tenerla più d'occhio"), row);
                remove->setAccessibleDescription(folder.name);
                // Queued: the list it changes is redrawn, and the button pressed goes with its row.
                connect(remove, &QToolButton::clicked, this, [this, path] {
                    if (m_options.folderRemoved)
                        m_options.folderRemoved(path);
                }, Qt::QueuedConnection);
                line->addWidget(remove);
            }
            line->addStretch(1);
            QLabel *size = sizeLabel(QString(), row);
            line->addWidget(size);
            QToolButton *open = iconButton(openFolderIcon(), translated(wordsOf(m_options.platform).openInFileManager), row);
            open->setIconSize(QSize(18, 18));
            open->setAccessibleDescription(folder.name);
            connect(open, &QToolButton::clicked, this, [this, path] { revealOrSay(this, m_options.openPath, path); });
            line->addWidget(open);
            rowColumn->addLayout(line);
            m_folderRows->layout()->addWidget(row);
            m_names.append(name);
            m_sizes.append(size);
            m_openButtons.append(open);
            m_removeButtons.append(remove);
        }
    }
    m_shownFolders = folders;
    m_noFolders->setVisible(folders.isEmpty());
    for (qsizetype i = 0; i < folders.size(); ++i)
        setLabel(m_sizes[i], sizeText(folders[i].bytes), color::accentText);
}

void DiskTab::showMonitor(const Stats &stats, const QList<Folder> &folders, const History &history)
{
    const DiskForecast forecast = diskForecast(history, stats.diskFree);
    setLabel(m_forecast, forecast.text, forecast.alarm ? color::badText : color::text);
    const QList<FolderGrowth> growth = growthList(history, folders);
    if (growth != m_shownGrowth) {
        m_shownGrowth = growth;
        clearRows(m_growth);
        m_growthRows.clear();
        for (const FolderGrowth &row : growth) {
            auto *line = new QWidget(m_growth);
            auto *layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 4, 0, 4);
            auto *name = new ElidedLabel(line);
            applyStyle(name, sans(14, 600));
            name->setFullText(row.name);
            layout->addWidget(name, 1);
            QLabel *rate = makeLabel(growthText(row.rate), mono(13, row.rate > 0 ? color::accentText : color::secondary), line);
            layout->addWidget(rate);
            m_growth->layout()->addWidget(line);
            m_growthRows.append({name, rate});
        }
    }
    m_hint->setVisible(growth.isEmpty());
}

QCoro::Task<> DiskTab::addFolder()
{
    const FolderChooser choose = m_options.chooseFolder;
    const std::function<void(const QString &)> added = m_options.folderAdded;
    std::optional<QString> path;
    try {
        path = co_await choose();
    } catch (const Error &) {
        // A chooser that cannot start is like a cancelled one: nothing changes.
        co_return;
    }
    // The folder is added even when the tab was left meanwhile: the user did choose it.
    if (path && added)
        added(*path);
}

} // namespace zoradoza
