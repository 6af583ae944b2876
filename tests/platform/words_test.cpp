#include "app/platform/words.h"

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

QList<QStringView> fields(const Words &words)
{
    return {words.machine, words.showInFileManager, words.openInFileManager, words.systemDataIntro, words.realSizeNote,
            words.pairingIntro};
}

// A recorded Mac replayed on Linux still names the Mac and the Finder: the words follow the
// platform handed in, not the system the program was built for.
TEST(Words, FollowThePlatformHandedIn)
{
    EXPECT_EQ(wordsOf(Platform::Mac).machine, u"Mac");
    EXPECT_EQ(wordsOf(Platform::Mac).showInFileManager, u"Mostra nel Finder");
    EXPECT_EQ(wordsOf(Platform::Mac).openInFileManager, u"Apri nel Finder");
    EXPECT_EQ(wordsOf(Platform::Mac).pairingIntro,
              u"Guarda lo stato del Mac dall'iPhone e ricevi una notifica quando diventa critico. Dal Mac parte solo un "
              u"riassunto: verdetto e le 5 app più pesanti, mai i tuoi file.");
    EXPECT_EQ(wordsOf(Platform::Linux).machine, u"computer");
    EXPECT_EQ(wordsOf(Platform::Linux).showInFileManager, u"Mostra nella cartella");
    EXPECT_EQ(wordsOf(Platform::Linux).openInFileManager, u"Apri nella cartella");
}

// On Linux no text names the Mac, its file manager, its phone, its file system or its settings.
TEST(Words, OnLinuxNothingOfTheMac)
{
    for (const QStringView field : fields(wordsOf(Platform::Linux))) {
        for (const QStringView macWord : {u"Mac", u"Finder", u"iPhone", u"APFS", u"Impostazioni"})
            EXPECT_FALSE(field.contains(macWord)) << field.toString().toStdString();
    }
}

} // namespace
} // namespace zoradoza
