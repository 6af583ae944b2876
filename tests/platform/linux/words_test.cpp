#include "app/platform/words.h"

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

// On Linux no text names the Mac or the Finder.
TEST(Words, OnLinuxNameTheComputerAndTheFolder)
{
    EXPECT_EQ(words().machine, u"computer");
    EXPECT_EQ(words().showInFileManager, u"Mostra nella cartella");
    EXPECT_EQ(words().openInFileManager, u"Apri nella cartella");
    EXPECT_FALSE(words().realSizeNote.contains(u"APFS"));
}

} // namespace
} // namespace zoradoza
