#include "app/cleanup/identity.h"

#include "app/platform/error.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cerrno>

namespace zoradoza::cleanup {

namespace {

// The names from the home folder down to the item; none when the path is not strictly inside
// the home folder or names "." or "..".
std::optional<QList<QByteArray>> namesBelow(const QString &home, const QString &path)
{
    if (home.isEmpty() || !path.startsWith(home + u'/'))
        return std::nullopt;
    QList<QByteArray> names;
    for (const QString &piece : path.mid(home.size() + 1).split(u'/')) {
        if (piece.isEmpty() || piece == u"." || piece == u"..")
            return std::nullopt;
        names.append(QFile::encodeName(piece));
    }
    return names;
}

template<typename Step>
std::optional<Reached> walk(const QString &home, const QString &path, Step step)
{
    const std::optional<QList<QByteArray>> names = namesBelow(home, path);
    if (!names)
        return std::nullopt;
    Fd folder = openFolder(QFile::encodeName(home));
    const std::optional<FileStat> homeStat = folder.valid() ? statOf(folder.get()) : std::nullopt;
    if (!homeStat || !step(0, *homeStat))
        return std::nullopt;
    for (qsizetype i = 0; i + 1 < names->size(); ++i) {
        Fd next = openFolderAt(folder.get(), names->at(i).constData());
        const std::optional<FileStat> stat = next.valid() ? statOf(next.get()) : std::nullopt;
        if (!stat || !homeStat->sameMount(*stat) || !step(i + 1, *stat))
            return std::nullopt;
        folder = std::move(next);
    }
    const std::optional<FileStat> item = statAt(folder.get(), names->last().constData());
    if (!item || !homeStat->sameMount(*item) || !step(names->size(), *item))
        return std::nullopt;
    return Reached{std::move(folder), names->last(), *item};
}

} // namespace

std::optional<IdChain> recordChain(const QString &home, const QString &path)
{
    IdChain chain;
    const auto record = [&chain](qsizetype, const FileStat &stat) {
        chain.objects.append(stat.id);
        chain.itemChanged = stat.changed;
        return true;
    };
    if (!walk(home, path, record))
        return std::nullopt;
    return chain;
}

Reached reach(const QString &home, const QString &path, const IdChain &chain)
{
    const auto compare = [&chain](qsizetype index, const FileStat &stat) {
        return index < chain.objects.size() && chain.objects[index] == stat.id;
    };
    std::optional<Reached> reached = walk(home, path, compare);
    if (!reached)
        throw Error(QCoreApplication::translate("Cleaning", "non è più quello che avevi visto: una cartella del percorso è "
                                                            "cambiata o è un collegamento"));
    if (qsizetype(namesBelow(home, path)->size()) + 1 != chain.objects.size())
        throw Error(QCoreApplication::translate("Cleaning", "non è più quello che avevi visto"));
    if (reached->item.changed != chain.itemChanged)
        throw Error(QCoreApplication::translate("Cleaning", "è cambiato da quando l'hai visto"));
    return std::move(*reached);
}

} // namespace zoradoza::cleanup
