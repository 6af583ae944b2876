#pragma once

#include "app/reading/records.h"

namespace zoradoza {

// The headline diagnosis of one reading: the worst of memory, processor and disk, memory first
// on a tie.
Verdict verdict(const Stats &stats, const QList<Group> &groups);
const Verdict &allWell();

} // namespace zoradoza
