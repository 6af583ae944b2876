#include "app/screens/format.h"

namespace zoradoza {

QString percent(double value)
{
    return QString::number(value, 'f', 0) + u'%';
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1).replace(u'.', u',');
}

} // namespace zoradoza
