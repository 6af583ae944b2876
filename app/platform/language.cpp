#include "app/platform/language.h"

namespace zoradoza {

namespace {

// The language part of a UI language name: "it" of "it-IT", "it_IT.UTF-8" or "it".
QStringView languagePart(QStringView name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == u'-' || name[i] == u'_' || name[i] == u'.' || name[i] == u'@')
            return name.left(i);
    }
    return name;
}

} // namespace

Language languageFor(const QStringList &uiLanguages)
{
    bool namesALanguage = false;
    for (const QString &name : uiLanguages) {
        const QStringView part = languagePart(name);
        if (part.isEmpty() || part == u"C" || part == u"POSIX")
            continue;
        if (part.compare(u"it", Qt::CaseInsensitive) == 0)
            return Language::Italian;
        if (part.compare(u"en", Qt::CaseInsensitive) == 0)
            return Language::English;
        namesALanguage = true;
    }
    return namesALanguage ? Language::English : Language::Italian;
}

QString languageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("it");
}

QLocale localeFor(Language language)
{
    QLocale locale(language == Language::English ? QLocale::English : QLocale::Italian,
                   language == Language::English ? QLocale::UnitedStates : QLocale::Italy);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

Language shownLanguage()
{
    return QLocale().language() == QLocale::English ? Language::English : Language::Italian;
}

} // namespace zoradoza
