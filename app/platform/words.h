#pragma once

#include "app/platform/platform.h"

#include <QCoreApplication>
#include <QStringView>

namespace zoradoza {

// How the texts name this machine and its file manager: the Mac and the Finder on macOS, the
// computer and the folder on Linux. "Mac" and "computer" take the same Italian articles and
// prepositions ("il", "del", "dal", "questo"), so a text swaps the noun alone. The words are
// source texts: `translated` gives them in the program's language.
struct Words
{
    QStringView machine;
    QStringView showInFileManager;
    QStringView openInFileManager;
    // What the system data section of "Disco" explains: where the Mac shows that space.
    QStringView systemDataIntro;
    // The cleanup tab's footnote on how sizes are measured: Linux file systems share no clones.
    QStringView realSizeNote;
    // The pairing card's explanation: the companion app is an iPhone app only for a Mac.
    QStringView pairingIntro;
};

inline constexpr Words macWords{
    .machine = u"" QT_TRANSLATE_NOOP("Words", "Mac"),
    .showInFileManager = u"" QT_TRANSLATE_NOOP("Words", "Mostra nel Finder"),
    .openInFileManager = u"" QT_TRANSLATE_NOOP("Words", "Apri nel Finder"),
    .systemDataIntro = u"" QT_TRANSLATE_NOOP("Words", "Cosa c'è dentro la voce più misteriosa di Impostazioni › Spazio."),
    .realSizeNote = u"" QT_TRANSLATE_NOOP("Words", "Spazio reale: blocchi allocati, hard link e cloni APFS contati una volta, dischi montati esclusi."),
    .pairingIntro = u"" QT_TRANSLATE_NOOP("Words", "Guarda lo stato del Mac dall'iPhone e ricevi una notifica quando diventa critico. Dal Mac parte solo "
                                                   "un riassunto: verdetto e le 5 app più pesanti, mai i tuoi file."),
};
inline constexpr Words linuxWords{
    .machine = u"" QT_TRANSLATE_NOOP("Words", "computer"),
    .showInFileManager = u"" QT_TRANSLATE_NOOP("Words", "Mostra nella cartella"),
    .openInFileManager = u"" QT_TRANSLATE_NOOP("Words", "Apri nella cartella"),
    .systemDataIntro = u"" QT_TRANSLATE_NOOP("Words", "Lo spazio che il sistema occupa fuori dalle tue cartelle."),
    .realSizeNote = u"" QT_TRANSLATE_NOOP("Words", "Spazio reale: blocchi allocati, hard link contati una volta, dischi montati esclusi."),
    .pairingIntro = u"" QT_TRANSLATE_NOOP("Words", "Guarda lo stato del computer dal telefono e ricevi una notifica quando diventa critico. Dal "
                                                   "computer parte solo un riassunto: verdetto e le 5 app più pesanti, mai i tuoi file."),
};

// The words of `platform`: the Mac and the Finder also when a Mac is replayed elsewhere through
// substitute tools. The host picks the platform once and hands it down.
inline const Words &wordsOf(Platform platform)
{
    return platform == Platform::Mac ? macWords : linuxWords;
}

// A word of the table, or another source text marked for translation in `context`, in the
// program's language.
inline QString translated(QStringView source, const char *context = "Words")
{
    return QCoreApplication::translate(context, source.toUtf8().constData());
}

} // namespace zoradoza
