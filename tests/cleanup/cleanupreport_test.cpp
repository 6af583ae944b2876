#include "app/cleanup/cleanupreport.h"
#include "tests/support/units.h"

#include <gtest/gtest.h>

namespace zoradoza::cleanup {
namespace {

using test::GiB;

Candidate candidate(Mode mode, Risk risk, const QString &label, qint64 size, QStringList paths = {},
                    std::optional<QString> identifier = std::nullopt)
{
    return {
        .entry = {.name = label, .after = QStringLiteral("Dopo: ") + label, .mode = mode, .risk = risk},
        .label = label,
        .paths = std::move(paths),
        .identifier = std::move(identifier),
        .sizeBytes = size,
    };
}

TEST(RiskText, NamesTheRiskAndMarksWhatIsOnlyReported)
{
    const struct
    {
        Mode mode;
        Risk risk;
        QString text;
        QString name;
    } rows[] = {
        {Mode::projects, Risk::green, QStringLiteral("si rigenera"), QStringLiteral("green")},
        {Mode::simruntime, Risk::yellow, QStringLiteral("da valutare"), QStringLiteral("yellow")},
        {Mode::trash, Risk::red, QStringLiteral("dati tuoi"), QStringLiteral("red")},
        {Mode::report, Risk::green, QStringLiteral("si rigenera · solo segnalato"), QStringLiteral("green")},
        {Mode::report, Risk::yellow, QStringLiteral("da valutare · solo segnalato"), QStringLiteral("yellow")},
    };
    for (const auto &row : rows) {
        const Candidate c = candidate(row.mode, row.risk, QStringLiteral("x"), 1);
        EXPECT_EQ(riskText(c), row.text);
        EXPECT_EQ(riskName(c.risk()), row.name);
    }
    // A refused candidate is not a reported one: it says why on a line of its own.
    Candidate refused = candidate(Mode::trash, Risk::green, QStringLiteral("x"), 1);
    refused.refusal = QStringLiteral("non posso esaminare /h/x/y: Permission denied");
    EXPECT_EQ(riskText(refused), QStringLiteral("si rigenera"));
}

// The total adds up the lines as they read, so a reader's sum and the total agree; the space
// shared with files outside and the candidates that are never cleaned stay out of it.
TEST(CleanupText, TheTotalIsTheSumOfTheLinesAsShown)
{
    using test::MiB;
    Candidate shared = candidate(Mode::trash, Risk::green, QStringLiteral("Cache di pnpm"), 7 * MiB + MiB * 9 / 10);
    shared.sharedBytes = 4 * MiB;
    Candidate refused = candidate(Mode::trash, Risk::green, QStringLiteral("Cache chiusa"), 3 * MiB);
    refused.refusal = QStringLiteral("non posso esaminare ~/.cache/chiusa/dentro: Permission denied");
    EXPECT_EQ(cleanupText({candidate(Mode::trash, Risk::green, QStringLiteral("Cache di npm"), 57 * MiB + MiB * 9 / 10), shared,
                           refused}),
              QStringLiteral("57 MB  si rigenera  Cache di npm\n"
                             " 7 MB  si rigenera  Cache di pnpm (+ 4 MB condivisi con file fuori)\n"
                             " 3 MB  si rigenera  Cache chiusa — Non lo tocco: non posso esaminare ~/.cache/chiusa/dentro: "
                             "Permission denied\n"
                             "Totale: 64 MB reali\n"
                             "4 MB condivisi con file fuori: svuotare il Cestino non li libera.\n"));
    const QList<Candidate> large = {candidate(Mode::trash, Risk::green, QStringLiteral("a"), GiB + GiB / 25),
                                    candidate(Mode::trash, Risk::green, QStringLiteral("b"), GiB + GiB / 25)};
    EXPECT_TRUE(cleanupText(large).endsWith(QStringLiteral("Totale: 2,0 GB reali\n"))) << cleanupText(large).toStdString();
    EXPECT_EQ(shownTotal(large), 2 * GiB);
}

TEST(CleanupText, OneAlignedLinePerCandidateThenTheRealTotalWithoutReportedOnes)
{
    const QList<Candidate> candidates = {
        candidate(Mode::projects, Risk::green, QStringLiteral("node_modules · ~/dev/vecchio"), 12 * GiB + GiB / 2),
        candidate(Mode::report, Risk::yellow, QStringLiteral("Cestino"), 3 * GiB),
        candidate(Mode::simruntime, Risk::yellow, QStringLiteral("Runtime: iOS 17.0 (21A328)"), GiB),
    };
    EXPECT_EQ(cleanupText(candidates), QStringLiteral("12,5 GB  si rigenera                   node_modules · ~/dev/vecchio\n"
                                                      " 3,0 GB  da valutare · solo segnalato  Cestino\n"
                                                      " 1,0 GB  da valutare                   Runtime: iOS 17.0 (21A328)\n"
                                                      "Totale: 13,5 GB reali\n"));
    // Under a gibibyte a line reads in whole mebibytes, never "0,0 GB".
    const QList<Candidate> small = {
        candidate(Mode::trash, Risk::green, QStringLiteral("Cache di npm"), 9662464),
        candidate(Mode::trash, Risk::green, QStringLiteral("Cache di pip"), 512 * 1024),
    };
    EXPECT_EQ(cleanupText(small), QStringLiteral("  9 MB  si rigenera  Cache di npm\n"
                                                 "< 1 MB  si rigenera  Cache di pip\n"
                                                 "Totale: 9 MB reali\n"));
    EXPECT_EQ(cleanupText({}), QStringLiteral("Niente da pulire: bel lavoro.\nTotale: 0 MB reali\n"));
    // An empty list says what the scan looked for.
    EXPECT_EQ(cleanupText({}, {}, 24),
              QStringLiteral("Niente da pulire: nessuno dei 24 tipi di dati che cerco (cache, build e dipendenze dei progetti, "
                             "dati degli strumenti) occupa spazio nella tua home.\nTotale: 0 MB reali\n"));
}

const Candidate modules = candidate(Mode::projects, Risk::green, QStringLiteral("node_modules · ~/dev/a"), GiB,
                                    {QStringLiteral("/home/ada/dev/a/node_modules")});
const Candidate pip = candidate(Mode::trash, Risk::green, QStringLiteral("Cache di pip"), GiB / 2,
                                {QStringLiteral("/home/ada/.cache/pip")});
const Candidate worktree = candidate(Mode::worktrees, Risk::yellow, QStringLiteral("Worktree · ~/dev/a-fix"), GiB / 4,
                                     {QStringLiteral("/home/ada/dev/a-fix")});
const Candidate docker = candidate(Mode::docker, Risk::yellow, QStringLiteral("Docker"), 2 * GiB);
const Candidate sims = candidate(Mode::simctl, Risk::green, QStringLiteral("Simulatori (3)"), GiB);
const Candidate runtime = candidate(Mode::simruntime, Risk::yellow, QStringLiteral("Runtime: iOS 17.0"), GiB,
                                    {}, QStringLiteral("7D1C"));

// The question names what happens to the kinds ticked, and to no other kind.
TEST(CleaningQuestion, SaysWhatHappensToTheKindsTickedOnly)
{
    const QString trash = QStringLiteral("I file vanno nel Cestino: puoi recuperarli finché non lo svuoti.");
    const struct
    {
        const char *what;
        QList<Candidate> chosen;
        QString expected;
    } rows[] = {
        {"files only", {modules, pip, worktree},
         u"• node_modules · ~/dev/a — 1,0 GB\n• Cache di pip — 512 MB\n• Worktree · ~/dev/a-fix — 256 MB\n\n"_qs + trash},
        {"one tool", {docker},
         u"• Docker — 2,0 GB\n\nI dati inutilizzati di Docker vengono rimossi con i loro comandi: non passano dal Cestino "
         u"e non si recuperano."_qs},
        {"two tools", {sims, runtime},
         u"• Simulatori (3) — 1,0 GB\n• Runtime: iOS 17.0 — 1,0 GB\n\nI simulatori non disponibili e i runtime dei "
         u"simulatori vengono rimossi con i loro comandi: non passano dal Cestino e non si recuperano."_qs},
        {"files and every tool", {docker, pip, sims, runtime},
         u"• Docker — 2,0 GB\n• Cache di pip — 512 MB\n• Simulatori (3) — 1,0 GB\n• Runtime: iOS 17.0 — 1,0 GB\n\n"_qs
             + trash
             + u" I dati inutilizzati di Docker, i simulatori non disponibili e i runtime dei simulatori vengono rimossi con "
               u"i loro comandi: non passano dal Cestino e non si recuperano."_qs},
    };
    for (const auto &row : rows)
        EXPECT_EQ(cleaningQuestion(row.chosen), row.expected) << row.what;
    Candidate linked = pip;
    linked.sharedBytes = 4 * test::MiB;
    EXPECT_EQ(cleaningQuestion({linked}), u"• Cache di pip — 512 MB (+ 4 MB condivisi con file fuori)\n\n"_qs + trash
                                              + u" 4 MB condivisi con file fuori: svuotare il Cestino non li libera."_qs);
}

// The button and the question's title say what is freed at once (a tool's data) and what goes
// to the Trash, freed only when it is emptied; never more.
TEST(CleaningAmounts, WhatIsFreedNowAndWhatWhenTheTrashIsEmptied)
{
    Candidate linked = pip;
    linked.sharedBytes = GiB;
    const struct
    {
        const char *what;
        QList<Candidate> chosen;
        QString button;
        QString title;
    } rows[] = {
        {"files", {modules, linked}, u"Sposta nel Cestino · 1,5 GB"_qs,
         u"1,5 GB nel Cestino: liberati quando lo svuoti"_qs},
        {"a tool", {docker}, u"Pulisci · libererai 2,0 GB"_qs, u"Libererai 2,0 GB"_qs},
        {"both", {docker, pip}, u"Pulisci · 2,0 GB subito, 512 MB nel Cestino"_qs,
         u"Libererai 2,0 GB subito e 512 MB quando svuoti il Cestino"_qs},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(cleanButtonText(row.chosen), row.button) << row.what;
        EXPECT_EQ(cleaningTitle(row.chosen), row.title) << row.what;
    }
}

// After cleaning: what went to the Trash, and that emptying it frees the space; what a tool
// freed for good; what was left alone.
TEST(CleaningReport, SaysWhereTheSpaceWentAndHowToFreeIt)
{
    const QString failed = QStringLiteral("è uscito con il codice 1");
    Candidate withLinks = modules;
    withLinks.sharedBytes = 4 * test::MiB;
    const struct
    {
        const char *what;
        QList<Candidate> chosen;
        QList<Untouched> untouched;
        QString expected;
    } rows[] = {
        {"files", {modules, pip}, {},
         u"1,5 GB spostati nel Cestino: si liberano quando lo svuoti."_qs},
        {"a tool", {docker}, {}, u"Liberati 2,0 GB."_qs},
        {"both", {docker, modules}, {}, u"Liberati 2,0 GB. 1,0 GB spostati nel Cestino: si liberano quando lo svuoti."_qs},
        {"a tool failed", {docker, pip}, {{docker, failed}},
         u"512 MB spostati nel Cestino: si liberano quando lo svuoti. Non toccati: Docker (è uscito con il codice 1)."_qs},
        {"a file failed", {modules, pip}, {{pip, failed}},
         u"1,0 GB spostati nel Cestino: si liberano quando lo svuoti. Non toccati: Cache di pip (è uscito con il codice 1)."_qs},
        {"nothing went", {docker}, {{docker, failed}},
         u"Niente è stato pulito. Non toccati: Docker (è uscito con il codice 1)."_qs},
        {"a small file", {candidate(Mode::trash, Risk::green, QStringLiteral("Cache"), 4096, {u"/home/ada/.cache/x"_qs})}, {},
         u"< 1 MB spostati nel Cestino: si liberano quando lo svuoti."_qs},
        {"shared with files outside", {withLinks}, {},
         u"1,0 GB spostati nel Cestino: si liberano quando lo svuoti. 4 MB condivisi con file fuori: svuotare il Cestino "
         u"non li libera."_qs},
        {"a put-back failed", {modules, pip}, {{pip, u"a; b"_qs, {u"/home/ada/.local/share/Trash/files/pip"_qs}}},
         u"1,0 GB spostati nel Cestino: si liberano quando lo svuoti. Non rimessi a posto: Cache di pip (a; b)."_qs},
    };
    for (const auto &row : rows)
        EXPECT_EQ(cleaningReport(row.chosen, row.untouched), row.expected) << row.what;
}

TEST(CleanupJson, EveryCandidateWithItsFieldsInOrderAndTheRealTotal)
{
    QList<Candidate> candidates = {
        candidate(Mode::trash, Risk::green, QStringLiteral("Cache di npm"), 2048,
                  {QStringLiteral("/home/ada/.npm/_cacache"), QStringLiteral("/home/ada/.npm/_logs")}),
        candidate(Mode::simruntime, Risk::yellow, QStringLiteral("Runtime: iOS 17.0 (21A328)"), 1000,
                  {}, QStringLiteral("5C1F-\"id\"")),
        candidate(Mode::report, Risk::green, QStringLiteral("Cestino"), 4096,
                  {QStringLiteral("/home/ada/.local/share/Trash")}),
        candidate(Mode::trash, Risk::green, QStringLiteral("Chiusa"), 100, {QStringLiteral("/home/ada/.cache/chiusa")}),
    };
    candidates[0].sharedBytes = 512;
    candidates[3].refusal = QStringLiteral("non posso esaminare /home/ada/.cache/chiusa/x: Permission denied");
    EXPECT_EQ(QString::fromUtf8(cleanupJson(candidates).toJson()),
              QStringLiteral(R"j({"candidates":[)j"
                             R"j({"label":"Cache di npm","mode":"trash","risk":"green","sizeBytes":2048,"sharedBytes":512,)j"
                             R"j("paths":["/home/ada/.npm/_cacache","/home/ada/.npm/_logs"],"identifier":null,)j"
                             R"j("cleanable":true,"refusal":null,"after":"Dopo: Cache di npm"},)j"
                             R"j({"label":"Runtime: iOS 17.0 (21A328)","mode":"simruntime","risk":"yellow",)j"
                             R"j("sizeBytes":1000,"sharedBytes":0,"paths":[],"identifier":"5C1F-\"id\"","cleanable":true,)j"
                             R"j("refusal":null,"after":"Dopo: Runtime: iOS 17.0 (21A328)"},)j"
                             R"j({"label":"Cestino","mode":"report","risk":"green","sizeBytes":4096,"sharedBytes":0,)j"
                             R"j("paths":["/home/ada/.local/share/Trash"],"identifier":null,"cleanable":false,)j"
                             R"j("refusal":null,"after":"Dopo: Cestino"},)j"
                             R"j({"label":"Chiusa","mode":"trash","risk":"green","sizeBytes":100,"sharedBytes":0,)j"
                             R"j("paths":["/home/ada/.cache/chiusa"],"identifier":null,"cleanable":false,)j"
                             R"j("refusal":"non posso esaminare /home/ada/.cache/chiusa/x: Permission denied",)j"
                             R"j("after":"Dopo: Chiusa"}],)j"
                             R"j("total":3048,"shared":512,"notes":[]})j"));
    EXPECT_EQ(QString::fromUtf8(cleanupJson({}).toJson()),
              QStringLiteral(R"({"candidates":[],"total":0,"shared":0,"notes":[]})"));
}

} // namespace
} // namespace zoradoza::cleanup
