#include "app/reading/parsers/parsers.h"

#include "app/platform/error.h"
#include "app/reading/parsers/tooltext.h"

#include <QRegularExpression>

#include <limits>

namespace zoradoza {

using namespace tooltext;

DiskSpace parseDf(QStringView text)
{
    const auto lines = text.trimmed().split(u'\n');
    static const QRegularExpression space(QStringLiteral(R"(\s+)"));
    const auto columns = lines.last().trimmed().toString().split(space);
    if (columns.size() < 4)
        throw Error(u"df: attese almeno 4 colonne, lette " % QString::number(columns.size()));
    const auto blocks = [&](const QString &column, QStringView what) {
        const qint64 count = needCount(column, u"df", what);
        if (count > (std::numeric_limits<qint64>::max() >> 10))
            throw Error(u"df: " % what % u" fuori scala: " % column);
        return count << 10;
    };
    return DiskSpace{.free = blocks(columns[3], u"blocchi disponibili"), .total = blocks(columns[1], u"blocchi totali")};
}

} // namespace zoradoza
