#include "app/cleanup/fsutil.h"
#include "app/cleanup/scan.h"
#include "app/platform/error.h"

#include <QRegularExpression>

#include <algorithm>
#include <cerrno>

namespace zoradoza::cleanup {

namespace {

// "*" and "?" within one name; every other character literal, case-sensitive.
QRegularExpression namePattern(const QString &piece)
{
    QString pattern = QRegularExpression::escape(piece);
    pattern.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
    pattern.replace(QStringLiteral("\\?"), QStringLiteral("."));
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

QStringList glob(const QString &pattern, QStringList *unnamable)
{
    const QString existsFailed = QStringLiteral("Exists failed");
    QStringList pieces = pattern.split(u'/');
    pieces.removeFirst();
    QStringList prefixes{QString()};
    for (const QString &piece : pieces) {
        if (!piece.contains(u'*') && !piece.contains(u'?')) {
            for (QString &prefix : prefixes)
                prefix += u'/' + piece;
            continue;
        }
        const QRegularExpression expression = namePattern(piece);
        QStringList next;
        for (const QString &prefix : prefixes) {
            const QString folder = prefix.isEmpty() ? QStringLiteral("/") : prefix;
            if (!fs::isDirectory(folder, existsFailed))
                continue;
            QString error;
            int errorNumber = 0;
            QStringList leftOut;
            const auto entries = fs::list(folder, &error, &errorNumber, &leftOut);
            if (!entries && (errorNumber == EACCES || errorNumber == EPERM))
                throw fs::AccessDenied(folder);
            if (!entries)
                throw Error(folder + QStringLiteral(": ") + error);
            for (const fs::Listed &entry : *entries) {
                if (expression.match(entry.name).hasMatch())
                    next.append(prefix + u'/' + entry.name);
            }
            for (const QString &name : std::as_const(leftOut)) {
                if (unnamable && expression.match(name).hasMatch())
                    unnamable->append(prefix + u'/' + name);
            }
        }
        prefixes = std::move(next);
    }
    QStringList found;
    for (const QString &prefix : prefixes) {
        if (fs::typeAt(prefix.isEmpty() ? QStringLiteral("/") : prefix, existsFailed) != fs::Type::None)
            found.append(prefix);
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace zoradoza::cleanup
