#include "app/monitor/foldersizes.h"

#include "app/platform/error.h"

#include <QPointer>

namespace zoradoza {

FolderSizes::FolderSizes(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
}

QCoro::Task<> FolderSizes::measure()
{
    const quint64 run = ++m_run;
    const QList<Folder> folders = foldersToMeasure(m_options.places, watchedFolders(*m_options.preferences));
    QPointer<FolderSizes> self(this);
    // Named before the co_await: GCC 12 mishandles temporaries inside a co_await expression.
    std::function<void(const QList<Folder> &)> show = [self, run](const QList<Folder> &list) {
        if (self && self->m_run == run) {
            self->m_folders = list;
            Q_EMIT self->changed();
        }
    };
    co_await measureAndRecord(folders, std::move(show));
}

QCoro::Task<> FolderSizes::measureAgain(QStringList paths)
{
    QList<Folder> touched = foldersTouching(m_folders, paths);
    if (touched.isEmpty())
        co_return;
    // Shown as being measured until their du answers.
    for (Folder &folder : touched)
        folder.bytes = -1;
    QPointer<FolderSizes> self(this);
    // Only the sizes of these folders change; a full run started meanwhile keeps its own list.
    std::function<void(const QList<Folder> &)> show = [self](const QList<Folder> &list) {
        if (!self)
            return;
        for (const Folder &folder : list) {
            for (Folder &shown : self->m_folders) {
                if (shown.path == folder.path)
                    shown.bytes = folder.bytes;
            }
        }
        Q_EMIT self->changed();
    };
    co_await measureAndRecord(std::move(touched), std::move(show));
}

QCoro::Task<> FolderSizes::measureAndRecord(QList<Folder> folders, std::function<void(const QList<Folder> &)> show)
{
    QPointer<FolderSizes> self(this);
    FolderRunHooks hooks{
        .listed = show,
        // Every run's sizes are samples, a run overtaken by a later one included.
        .measured = [self, show](const QList<Folder> &list, qsizetype index) {
            addSample(self->m_options.history->history(), list[index].path, self->m_options.now().toSecsSinceEpoch(),
                      list[index].bytes);
            show(list);
        },
    };
    const QList<Folder> measured
        = co_await zoradoza::measureFolders(m_options.runner, std::move(folders), QPointer<const QObject>(this), std::move(hooks));
    if (!self || !allMeasured(measured))
        co_return;
    try {
        self->m_options.history->save();
    } catch (const Error &) {
        // Saved again at the next run, or when the history goes away.
    }
}

void FolderSizes::addFolder(const QString &path)
{
    addWatchedFolder(*m_options.preferences, path);
    measure();
}

void FolderSizes::removeFolder(const QString &path)
{
    removeWatchedFolder(*m_options.preferences, path);
    // A known folder at the same place stays: only the user's own row goes.
    const qsizetype removed
        = m_folders.removeIf([&path](const Folder &folder) { return folder.watched && folder.path == path; });
    if (removed > 0)
        Q_EMIT changed();
}

} // namespace zoradoza
