#pragma once

#include "app/history/foldermonitor.h"
#include "app/history/history.h"
#include "app/platform/places.h"
#include "app/platform/runner.h"
#include "app/platform/services.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

namespace zoradoza {

// The sizes of the folders the "Disco" tab watches: the known folders of the user's places and
// those the user added ("watched" in the preferences), measured one du at a time, each size a
// sample of the history.
class FolderSizes final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderSizes)

public:
    struct Options
    {
        // Where the known folders are looked for.
        Places places;
        // Runs du.
        Runner runner;
        // Holds "watched", the folders the user added.
        std::shared_ptr<Preferences> preferences = std::make_shared<MemoryPreferences>();
        // Where the sizes go as samples; saved when a run has measured every folder.
        std::shared_ptr<HistoryStore> history;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    };

    explicit FolderSizes(Options options, QObject *parent = nullptr);

    // One measuring run of the known folders and the watched ones: lists them unmeasured in
    // `folders`, then measures them one du at a time, each size shown as it comes and added to
    // the history, which is saved at the end. Runs may overlap; `folders` follows the latest
    // one, while every run adds its samples.
    QCoro::Task<> measure();
    // Measures again the folders shown in `folders` that hold one of `paths` or lie inside one
    // (after a cleaning took those paths away); each new size replaces the one shown.
    QCoro::Task<> measureAgain(QStringList paths);
    // Adds a folder the user chose to "watched" (once) and starts a measuring run.
    void addFolder(const QString &path);
    // Takes a folder the user added out of "watched" and out of `folders`; its history stays.
    void removeFolder(const QString &path);

    const QList<Folder> &folders() const { return m_folders; }
    const History &history() const { return m_options.history->history(); }

Q_SIGNALS:
    // `folders` changed.
    void changed();

private:
    // Measures `folders` one du at a time, each size a sample of the history, `show` told as the
    // run goes; the history is saved when every folder got its size.
    QCoro::Task<> measureAndRecord(QList<Folder> folders, std::function<void(const QList<Folder> &)> show);

    Options m_options;
    QList<Folder> m_folders;
    // The number of the latest measuring run: only it may change `m_folders`.
    quint64 m_run = 0;
};

} // namespace zoradoza
