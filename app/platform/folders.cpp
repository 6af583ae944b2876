#include "app/platform/folders.h"

#include "app/platform/applescript.h"
#include "app/platform/toolpaths.h"

#include <QCoreApplication>

namespace zoradoza {

std::optional<QString> chosenFolder(int exitCode, const QString &output)
{
    QString path = output.trimmed();
    if (exitCode != 0 || path.isEmpty())
        return std::nullopt;
    // The root folder keeps its slash: without it the path would be empty.
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString folderChooserPrompt()
{
    return QCoreApplication::translate("Folders", "Scegli una cartella da tenere d'occhio");
}

QCoro::Task<std::optional<QString>> pickFolderWithOsascript(Runner runner)
{
    const QStringList args = appleScriptArguments(
        {QStringLiteral("return POSIX path of (choose folder with prompt (item 1 of argv))")}, {folderChooserPrompt()});
    const ToolResult result = co_await runner.run(tool::osascript, args);
    co_return chosenFolder(result.exitCode, result.out);
}

QCoro::Task<bool> openWithOpen(const Runner &runner, const QString &path)
{
    return runner.succeeds(tool::open, {path});
}

} // namespace zoradoza
