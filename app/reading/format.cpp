#include "app/reading/format.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace zoradoza {

namespace {

// Whole days. (The count is worked out before the call: lupdate cannot read a division inside
// the arguments of translate.)
QString days(qint64 seconds)
{
    const int count = int(seconds / 86400);
    return QCoreApplication::translate("Format", "%n giorni", nullptr, count);
}

QString mb(qint64 bytes)
{
    if (bytes > 0 && bytes < 1048576)
        return QStringLiteral("< 1 MB");
    return QString::number(bytes / 1048576) + QStringLiteral(" MB");
}

// Below one thousand: "uno", "otto", "undici", "ottanta…" and "ottocento…" begin with a vowel.
bool groupElides(qint64 group)
{
    if (group >= 100)
        return group / 100 == 8;
    return group == 1 || group == 8 || group == 11 || (group >= 80 && group <= 89);
}

} // namespace

QString gb(qint64 bytes)
{
    // A loss is written like a gain, only with its sign: "-350 MB", "-1,5 GB".
    if (bytes > -1073741824 && bytes < 1073741824)
        return mb(bytes);
    QString figure = QString::asprintf("%.1f", static_cast<double>(bytes) / 1073741824.0);
    return figure.replace(u'.', QLocale().decimalPoint()) + QStringLiteral(" GB");
}

QString memoryText(qint64 bytes)
{
    return bytes == 0 ? QStringLiteral("—") : gb(bytes);
}

bool elides(qint64 number)
{
    // "meno otto": a negative number is read from its sign.
    if (number < 0)
        return false;
    const auto rest = quint64(number);
    // Read the leading group of three digits: "un milione", "ottomila", but "mille".
    quint64 scale = 1;
    while (rest / scale >= 1000)
        scale *= 1000;
    const qint64 leading = qint64(rest / scale);
    if (scale == 1000 && leading == 1)
        return false;
    return groupElides(leading);
}

QString displayName(const QString &name)
{
    return QCoreApplication::translate("AppName", name.toUtf8().constData());
}

QString age(qint64 seconds)
{
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral(" min");
    if (seconds >= 172800)
        return days(seconds);
    return QString::number(seconds / 3600) + QStringLiteral(" h");
}

QString since(qint64 seconds)
{
    const int minutes = int(seconds / 60);
    const int hours = int(seconds / 3600);
    if (seconds < 3600)
        return QCoreApplication::translate("Format", "%n minuti", nullptr, minutes);
    if (seconds < 7200)
        return QCoreApplication::translate("Format", "un'ora");
    if (seconds < 172800)
        return QCoreApplication::translate("Format", "%n ore", nullptr, hours);
    return days(seconds);
}

QString percent(double value)
{
    return QString::number(std::isfinite(value) ? value : 0.0, 'f', 0) + u'%';
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1).replace(u'.', QLocale().decimalPoint());
}

} // namespace zoradoza

namespace zoradoza {

QString mbPerSecond(double bytes)
{
    const double mebibytes = std::isfinite(bytes) ? std::max(0.0, bytes) / 1048576.0 : 0.0;
    return QString::number(mebibytes, 'f', mebibytes < 9.95 ? 1 : 0).replace(u'.', QLocale().decimalPoint())
        + QStringLiteral(" MB/s");
}

} // namespace zoradoza
