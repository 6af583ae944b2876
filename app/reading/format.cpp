#include "app/reading/format.h"

#include <cmath>

namespace zoradoza {

QString gb(qint64 bytes)
{
    return QString::asprintf("%.1f", static_cast<double>(bytes) / 1073741824.0).replace(u'.', u',')
        + QStringLiteral(" GB");
}

QString gbOrMb(qint64 bytes)
{
    if (bytes >= 1073741824)
        return gb(bytes);
    return QString::number(bytes / 1048576) + QStringLiteral(" MB");
}

QString age(qint64 seconds)
{
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral(" min");
    if (seconds >= 172800)
        return QString::number(seconds / 86400) + QStringLiteral(" giorni");
    return QString::number(seconds / 3600) + QStringLiteral(" h");
}

QString since(qint64 seconds)
{
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral(" minuti");
    if (seconds < 7200)
        return QStringLiteral("un'ora");
    if (seconds < 172800)
        return QString::number(seconds / 3600) + QStringLiteral(" ore");
    return QString::number(seconds / 86400) + QStringLiteral(" giorni");
}

QString percent(double value)
{
    return QString::number(std::isfinite(value) ? value : 0.0, 'f', 0) + u'%';
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1).replace(u'.', u',');
}

} // namespace zoradoza
