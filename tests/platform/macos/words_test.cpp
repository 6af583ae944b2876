#include "app/platform/words.h"

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

TEST(Words, OnMacOsNameTheMacAndTheFinder)
{
    EXPECT_EQ(words().machine, u"Mac");
    EXPECT_EQ(words().showInFileManager, u"Mostra nel Finder");
    EXPECT_EQ(words().openInFileManager, u"Apri nel Finder");
}

} // namespace
} // namespace zoradoza
