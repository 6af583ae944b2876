#pragma once

#include <QStringView>

namespace zoradoza {

// How the texts name this machine and its file manager: the Mac and the Finder on macOS, the
// computer and the folder elsewhere. "Mac" and "computer" take the same Italian articles and
// prepositions ("il", "del", "dal", "questo"), so a text swaps the noun alone.
struct Words
{
    QStringView machine;
    QStringView showInFileManager;
    QStringView openInFileManager;
    // What the system data section of "Disco" explains: where the Mac shows that space.
    QStringView systemDataIntro;
    // The cleanup tab's footnote on how sizes are measured: Linux file systems share no clones.
    QStringView realSizeNote;
};

inline constexpr Words macWords{
    .machine = u"Mac",
    .showInFileManager = u"Mostra nel Finder",
    .openInFileManager = u"Apri nel Finder",
    .systemDataIntro = u"Cosa c'è dentro la voce più misteriosa di Impostazioni › Spazio.",
    .realSizeNote = u"Spazio reale: blocchi allocati, hard link e cloni APFS contati una volta, dischi montati esclusi.",
};
inline constexpr Words linuxWords{
    .machine = u"computer",
    .showInFileManager = u"Mostra nella cartella",
    .openInFileManager = u"Apri nella cartella",
    .systemDataIntro = u"Lo spazio che il sistema occupa fuori dalle tue cartelle.",
    .realSizeNote = u"Spazio reale: blocchi allocati, hard link contati una volta, dischi montati esclusi.",
};

// The words of the platform the app is built for. One file per platform.
const Words &words();

} // namespace zoradoza
