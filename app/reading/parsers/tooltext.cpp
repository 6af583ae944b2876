#include "app/reading/parsers/tooltext.h"

#include "app/platform/error.h"

namespace zoradoza::tooltext {

std::optional<qint64> readAnyCount(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c.unicode() - u'0', &value))
            return std::nullopt;
    }
    return value;
}

[[gnu::cold]] void notACount(QStringView text, QStringView tool, QStringView what)
{
    throw Error(tool % u": " % what % u" non è un numero intero valido: \"" % text % u'"');
}

} // namespace zoradoza::tooltext
