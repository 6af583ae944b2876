#include "app/platform/folders.h"

#include "app/platform/error.h"

#include <QCoreApplication>
#include <QStringBuilder>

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
    const QString script = u"POSIX path of (choose folder with prompt \"" % folderChooserPrompt() % u"\")";
    const QString osascript = QStringLiteral("/usr/bin/osascript");
    const QStringList args{QStringLiteral("-e"), script};
    const ToolResult result = co_await runner.run(osascript, args);
    co_return chosenFolder(result.exitCode, result.out);
}

QCoro::Task<bool> openWithOpen(Runner runner, QString path)
{
    // Named before the co_await: GCC 12 mishandles temporaries inside a co_await expression.
    const QString open = QStringLiteral("/usr/bin/open");
    const QStringList args{path};
    try {
        const ToolResult result = co_await runner.run(open, args);
        co_return result.exitCode == 0;
    } catch (const Error &) {
        co_return false;
    }
}

} // namespace zoradoza
