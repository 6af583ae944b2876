/*
 * Runs the program under different language variables and checks which parts of its output change
 * with them. `run` is the common path: it takes the test environment, puts in a temporary home and
 * the variables of one `Locale`, and returns the exit status and both output streams. The tests
 * then hold two opposite rules against that result: JSON must match byte for byte between
 * languages, while report, cleanup list and help must switch words and decimal sign. Each test
 * keeps one temporary home for all its runs, so language is the only input that differs between
 * runs of the same command.
 */
#include "tests/host/program.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::Outcome;
using test::runProgram;

using test::busyMac;

// The language variables a user sets, on top of an environment that names none.
struct Locale
{
    const char *name; // for the failure message
    // Applied in order over the base environment; a variable left out here keeps whatever the base
    // environment gives it.
    QList<std::pair<QString, QString>> variables;
};

const Locale italian{"LANG=it_IT.UTF-8", {{u"LANG"_qs, u"it_IT.UTF-8"_qs}}};
const Locale english{"LANG=en_US.UTF-8", {{u"LANG"_qs, u"en_US.UTF-8"_qs}}};

// One command over the recorded Mac, in an empty home, under `locale`.
Outcome run(const QStringList &args, const Locale &locale, const QString &home)
{
    QProcessEnvironment environment = test::programEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    // Inserting replaces a variable of the same name, so these values win over the ones already in
    // the environment.
    for (const auto &[name, value] : locale.variables)
        environment.insert(name, value);
    return runProgram(args + QStringList{QStringLiteral("--platform"), QStringLiteral("macos"),
                                         QStringLiteral("--tool-root"), busyMac},
                      environment);
}

// Scripts read the JSON: the same bytes whatever language the user reads.
TEST(Language, JsonIsTheSameInEveryLanguage)
{
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const Locale locales[] = {
        italian,
        english,
        {"LANGUAGE=en", {{u"LANGUAGE"_qs, u"en"_qs}}},
        {"LC_ALL=de_DE.UTF-8", {{u"LC_ALL"_qs, u"de_DE.UTF-8"_qs}}},
    };
    // The first locale serves as the reference and is then run again inside the loop, so the
    // comparison also catches output that differs between two runs in the same language.
    for (const QString &command : {u"report"_qs, u"disk"_qs, u"startup"_qs, u"cleanup"_qs}) {
        const Outcome first = run({command, QStringLiteral("--json")}, locales[0], home.path());
        // Only -1 is ruled out here; any other status is accepted as long as the other languages
        // give the same one. The non-empty check after it keeps two empty outputs from counting as
        // equal.
        ASSERT_NE(first.status, -1) << command.toStdString();
        ASSERT_FALSE(first.out.isEmpty()) << command.toStdString() << ": " << first.err.toStdString();
        for (const Locale &locale : locales) {
            const Outcome other = run({command, QStringLiteral("--json")}, locale, home.path());
            EXPECT_EQ(other.status, first.status) << command.toStdString() << " under " << locale.name;
            EXPECT_EQ(other.out, first.out) << command.toStdString() << " under " << locale.name;
        }
    }
}

// Italian when the user asks for Italian or names no language; English for any other.
TEST(Language, TextFollowsTheUsersLanguage)
{
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    struct Row
    {
        Locale locale;
        QString heading; // of the report
        QString total;   // of the cleanup list, with the language's decimal sign
    };
    const QString italianHeading = QStringLiteral("I 5 CHE PESANO DI PIÙ");
    const QString italianTotal = QStringLiteral("Totale: 22,9 GB reali");
    const QString englishHeading = QStringLiteral("THE 5 HEAVIEST");
    const QString englishTotal = QStringLiteral("Total: 22.9 GB real");
    // The last two rows set two variables that disagree, to pin the precedence: LANGUAGE=en beats
    // an Italian LANG, and an Italian LC_ALL beats an English LANG. The French row pins the
    // fallback to English for a language that is neither of the two.
    const Row rows[] = {
        {italian, italianHeading, italianTotal},
        {{"LANG=C", {{u"LANG"_qs, u"C"_qs}}}, italianHeading, italianTotal},
        {{"LANG=POSIX", {{u"LANG"_qs, u"POSIX"_qs}}}, italianHeading, italianTotal},
        {{"LANG=C.UTF-8", {}}, italianHeading, italianTotal},
        {english, englishHeading, englishTotal},
        {{"LANG=en_GB.UTF-8", {{u"LANG"_qs, u"en_GB.UTF-8"_qs}}}, englishHeading, englishTotal},
        {{"LANG=fr_FR.UTF-8", {{u"LANG"_qs, u"fr_FR.UTF-8"_qs}}}, englishHeading, englishTotal},
        {{"LANGUAGE=en, LANG=it_IT.UTF-8", {{u"LANGUAGE"_qs, u"en"_qs}, {u"LANG"_qs, u"it_IT.UTF-8"_qs}}},
         englishHeading, englishTotal},
        {{"LC_ALL=it_IT.UTF-8, LANG=en_US.UTF-8", {{u"LC_ALL"_qs, u"it_IT.UTF-8"_qs}, {u"LANG"_qs, u"en_US.UTF-8"_qs}}},
         italianHeading, italianTotal},
    };
    for (const Row &row : rows) {
        const Outcome report = run({QStringLiteral("report")}, row.locale, home.path());
        // The output is bytes, so it is decoded as UTF-8 before the search; otherwise the "Ù" of
        // the Italian heading would not match.
        EXPECT_TRUE(QString::fromUtf8(report.out).contains(row.heading)) << row.locale.name << "\n" << report.out.toStdString();
        const Outcome cleanup = run({QStringLiteral("cleanup")}, row.locale, home.path());
        EXPECT_TRUE(QString::fromUtf8(cleanup.out).contains(row.total)) << row.locale.name << "\n" << cleanup.out.toStdString();
    }
}

// Qt's own words of the help ("Usage", "Options") come from Qt's translation of the language.
TEST(Language, HelpSpeaksTheProgramsLanguage)
{
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const Outcome inItalian = run({QStringLiteral("--help")}, italian, home.path());
    const QString italianHelp = QString::fromUtf8(inItalian.out);
    // "Utilizzo" and "Opzioni" are Qt's words, so these checks fail if just the program's own
    // texts are translated.
    EXPECT_TRUE(italianHelp.contains(u"Utilizzo: Zoradoza")) << italianHelp.toStdString();
    EXPECT_TRUE(italianHelp.contains(u"Opzioni:")) << italianHelp.toStdString();
    EXPECT_TRUE(italianHelp.contains(u"Mostra questo aiuto.")) << italianHelp.toStdString();

    const Outcome inEnglish = run({QStringLiteral("--help")}, english, home.path());
    const QString englishHelp = QString::fromUtf8(inEnglish.out);
    EXPECT_TRUE(englishHelp.contains(u"Usage: Zoradoza")) << englishHelp.toStdString();
    EXPECT_TRUE(englishHelp.contains(u"Options:")) << englishHelp.toStdString();
    EXPECT_TRUE(englishHelp.contains(u"Shows this help.")) << englishHelp.toStdString();
    EXPECT_TRUE(englishHelp.contains(u"Commands without a window:")) << englishHelp.toStdString();

    const Outcome wrong = run({QStringLiteral("nonsense")}, english, home.path());
    EXPECT_EQ(wrong.status, 64);
    // The message must open the error stream and end its line there; text may still follow on
    // later lines.
    EXPECT_TRUE(wrong.err.startsWith("Zoradoza: unknown command: nonsense\n")) << wrong.err.toStdString();
}

} // namespace
} // namespace zoradoza
