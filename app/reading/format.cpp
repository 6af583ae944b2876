#include "app/reading/format.h"

#include <QCoreApplication>
#include <QLocale>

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
    return QString::number(bytes / 1048576) + QStringLiteral(" MB");
}

} // namespace

QString gb(qint64 bytes)
{
    QString figure = QString::asprintf("%.1f", static_cast<double>(bytes) / 1073741824.0);
    if (figure == u"0.0" || figure == u"-0.0")
        return mb(bytes);
    return figure.replace(u'.', QLocale().decimalPoint()) + QStringLiteral(" GB");
}

QString gbOrMb(qint64 bytes)
{
    if (bytes >= 1073741824)
        return gb(bytes);
    return mb(bytes);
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
