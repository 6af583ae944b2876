#include "app/platform/language.h"

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

TEST(Language, FollowsTheFirstLanguageTheProgramSpeaks)
{
    struct Row
    {
        QStringList uiLanguages;
        Language expected;
    };
    const Row rows[] = {
        {{u"it-IT"_qs, u"it"_qs}, Language::Italian},
        {{u"it-CH"_qs}, Language::Italian},
        {{u"en-US"_qs, u"en"_qs}, Language::English},
        {{u"en-GB"_qs}, Language::English},
        {{u"de-DE"_qs, u"de"_qs}, Language::English},
        {{u"fr_FR.UTF-8"_qs}, Language::English},
        {{u"pt-BR"_qs, u"it-IT"_qs}, Language::Italian},
        {{u"de"_qs, u"en"_qs, u"it"_qs}, Language::English},
        {{u"en"_qs, u"it"_qs}, Language::English},
        {{u"IT"_qs}, Language::Italian},
        {{u"C"_qs}, Language::Italian},
        {{u"POSIX"_qs}, Language::Italian},
        {{u"C.UTF-8"_qs}, Language::Italian},
        {{u"C"_qs, u"en-US"_qs}, Language::English},
        {{}, Language::Italian},
        {{QString()}, Language::Italian},
    };
    for (const Row &row : rows)
        EXPECT_EQ(languageFor(row.uiLanguages), row.expected) << row.uiLanguages.join(u',').toStdString();
}

TEST(Language, NumbersReadTheLanguagesWay)
{
    EXPECT_EQ(localeFor(Language::Italian).toString(1234.5, 'f', 1), u"1234,5"_qs);
    EXPECT_EQ(localeFor(Language::English).toString(1234.5, 'f', 1), u"1234.5"_qs);
    EXPECT_EQ(languageCode(Language::Italian), u"it"_qs);
    EXPECT_EQ(languageCode(Language::English), u"en"_qs);
}

} // namespace
} // namespace zoradoza
