#pragma once

#include "app/platform/language.h"

namespace zoradoza {

// Makes `language` the running program's: numbers in its locale (`localeFor`), the program's
// texts from its embedded translation and Qt's own texts (standard dialogs, the command line's
// "Usage" and "Options") from Qt's translations. Needs the application object, which owns the
// translators.
void useLanguage(Language language);

} // namespace zoradoza
