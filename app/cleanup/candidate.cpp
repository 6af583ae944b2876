#include "app/cleanup/candidate.h"

namespace zoradoza::cleanup {

namespace {

qint64 cleanableSum(const QList<Candidate> &candidates, qint64 Candidate::*field)
{
    qint64 total = 0;
    for (const Candidate &candidate : candidates) {
        if (candidate.cleanable())
            total += candidate.*field;
    }
    return total;
}

} // namespace

qint64 realTotal(const QList<Candidate> &candidates)
{
    return cleanableSum(candidates, &Candidate::sizeBytes);
}

qint64 sharedTotal(const QList<Candidate> &candidates)
{
    return cleanableSum(candidates, &Candidate::sharedBytes);
}

} // namespace zoradoza::cleanup
