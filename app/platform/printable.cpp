#include "app/platform/printable.h"

#include <QStringList>

namespace zoradoza {

QString printable(QStringView text)
{
    QString shown = text.toString();
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return shown;
}

QByteArray printableLines(QByteArrayView utf8)
{
    QStringList lines = QString::fromUtf8(utf8).split(u'\n');
    for (QString &line : lines)
        line = printable(line);
    return lines.join(u'\n').toUtf8();
}

} // namespace zoradoza
