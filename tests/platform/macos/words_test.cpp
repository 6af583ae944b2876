#include "app/platform/words.h"

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

TEST(Words, OnMacOsNameTheMacAndTheFinder)
{
    EXPECT_EQ(words().machine, u"Mac");
    EXPECT_EQ(words().showInFileManager, u"Mostra nel Finder");
    EXPECT_EQ(words().openInFileManager, u"Apri nel Finder");
    EXPECT_EQ(words().realSizeNote, u"Spazio reale: blocchi allocati, hard link e cloni APFS contati una volta, dischi montati esclusi.");
}

} // namespace
} // namespace zoradoza
