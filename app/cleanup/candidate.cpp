#include "app/cleanup/candidate.h"

namespace zoradoza::cleanup {

qint64 realTotal(const QList<Candidate> &candidates)
{
    qint64 total = 0;
    for (const Candidate &candidate : candidates) {
        if (candidate.cleanable())
            total += candidate.sizeBytes;
    }
    return total;
}

} // namespace zoradoza::cleanup
