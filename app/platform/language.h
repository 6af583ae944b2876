#pragma once

#include <QLocale>
#include <QStringList>

namespace zoradoza {

// The languages the program speaks: Italian, the language its texts are written in, and the
// shipped English translation.
enum class Language { Italian, English };

// The language for the user's UI languages in order of preference (`QLocale::uiLanguages`, such
// as "it-IT", "en-GB", "C"): the first of them the program speaks; English when the user names
// only languages it does not speak; Italian when the list names no language at all ("C",
// "POSIX" or nothing).
Language languageFor(const QStringList &uiLanguages);
// The two-letter code of `language`, as translation files are named: "it", "en".
QString languageCode(Language language);
// How numbers read in `language`: a decimal comma in Italian, a point in English; never a
// group separator, so "1234,5 GB" stays one figure as the texts have always shown it.
QLocale localeFor(Language language);
// The language the program's texts are shown in: the one whose locale is the default
// (`useLanguage` makes it so), Italian for any locale but an English one. Texts that come from
// data rather than from translations (the cleanup catalog's) pick theirs by it.
Language shownLanguage();

} // namespace zoradoza
