#include "app/platform/notify.h"

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

TEST(Notify, TitleAndDetailAreStringLiteralsWhateverTheyHold)
{
    EXPECT_EQ(notificationScript(QStringLiteral("Il disco è quasi pieno"), QStringLiteral("Restano 1,0 GB.")),
              QStringLiteral("display notification \"Restano 1,0 GB.\" with title \"Zoradoza\" subtitle \"Il disco è quasi pieno\""));
    EXPECT_EQ(notificationScript(QStringLiteral("a\"b"), QStringLiteral("c\\d\"\ne")),
              QStringLiteral("display notification \"c\\\\d\\\"\\ne\" with title \"Zoradoza\" subtitle \"a\\\"b\""));
}

} // namespace
