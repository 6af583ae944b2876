#include "app/screens/desktopfolders.h"

#include "app/screens/dialogs.h"

#include <QCoroSignal>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>
#include <QUrl>

namespace zoradoza {

namespace {

// The chosen folder, once: from the dialog's answer, or none when the dialog goes away first.
class Choice final : public QObject
{
    Q_OBJECT

public:
    void give(std::optional<QString> folder)
    {
        if (m_given)
            return;
        m_given = true;
        Q_EMIT given(folder);
    }

Q_SIGNALS:
    void given(std::optional<QString> folder);

private:
    bool m_given = false;
};

QCoro::Task<std::optional<QString>> askDesktop(QPointer<QWidget> parent, QString home)
{
    if (!parent)
        co_return std::nullopt;
    auto *dialog = new QFileDialog(parent, folderChooserPrompt());
    dialog->setWindowFlags(plainDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setDirectory(home);
    Choice choice;
    // Queued, so the coroutine resumes from the event loop, never inside the dialog.
    QObject::connect(dialog, &QFileDialog::finished, &choice, [&choice, dialog](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            choice.give(chosenFolder(0, chosen.first()));
        else
            choice.give(std::nullopt);
    });
    QObject::connect(dialog, &QObject::destroyed, &choice, [&choice] { choice.give(std::nullopt); });
    dialog->open();
    const std::optional<std::optional<QString>> folder = co_await qCoro(&choice, &Choice::given);
    co_return folder.value_or(std::nullopt);
}

} // namespace

FolderChooser folderChooser(Platform platform, Runner runner, const QString &home, QWidget *parent)
{
    if (platform == Platform::Mac)
        return [runner] { return pickFolderWithOsascript(runner); };
    return [guard = QPointer<QWidget>(parent), home] { return askDesktop(guard, home); };
}

PathOpener pathOpener(Platform platform, Runner runner)
{
    if (platform == Platform::Mac)
        return [runner](const QString &path) { return openWithOpen(runner, path); };
    return [](const QString &path) -> QCoro::Task<bool> { co_return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

} // namespace zoradoza

#include "desktopfolders.moc"
