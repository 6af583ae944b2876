#include "app/updates/updates.h"
#include "tests/support/async.h"

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

TEST(CurrentVersion, OnLinuxIsTheBuiltVersion)
{
    EXPECT_EQ(test::await(currentVersion(Runner(QStringLiteral("/nonexistent")))), QStringLiteral(ZORADOZA_VERSION));
}

} // namespace
} // namespace zoradoza
