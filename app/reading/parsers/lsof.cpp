#include "app/reading/parsers/parsers.h"

#include "app/platform/error.h"
#include "app/reading/parsers/tooltext.h"

namespace zoradoza {

using namespace tooltext;

PortMap parseLsof(QStringView text)
{
    PortMap ports;
    // Ports seen before any readable process line belong to no one and are dropped.
    qint64 pid = 0;
    for (const QStringView line : lines(text)) {
        if (line.startsWith(u'p')) {
            pid = readCount(line.mid(1)).value_or(0);
        } else if (line.startsWith(u'n') && pid != 0) {
            // The last ":"-separated piece of the address.
            const QStringView address = line.sliced(1);
            const auto port = readCount(address.sliced(address.lastIndexOf(u':') + 1));
            if (!port || *port > 65535)
                continue;
            auto &list = ports[pid];
            if (!list.contains(int(*port)))
                list.append(int(*port));
        }
    }
    return ports;
}

} // namespace zoradoza
