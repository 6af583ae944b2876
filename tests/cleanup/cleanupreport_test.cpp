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
    EXPECT_EQ(cleanupText(small), QStringLiteral("9 MB  si rigenera  Cache di npm\n"
                                                 "0 MB  si rigenera  Cache di pip\n"
                                                 "Totale: 9 MB reali\n"));
    EXPECT_EQ(cleanupText({}), QStringLiteral("Niente da pulire: bel lavoro.\nTotale: 0 MB reali\n"));
}

TEST(CleanupJson, EveryCandidateWithItsFieldsInOrderAndTheRealTotal)
{
    const QList<Candidate> candidates = {
        candidate(Mode::trash, Risk::green, QStringLiteral("Cache di npm"), 2048,
                  {QStringLiteral("/home/ada/.npm/_cacache"), QStringLiteral("/home/ada/.npm/_logs")}),
        candidate(Mode::simruntime, Risk::yellow, QStringLiteral("Runtime: iOS 17.0 (21A328)"), 1000,
                  {}, QStringLiteral("5C1F-\"id\"")),
        candidate(Mode::report, Risk::green, QStringLiteral("Cestino"), 4096,
                  {QStringLiteral("/home/ada/.local/share/Trash")}),
    };
    EXPECT_EQ(QString::fromUtf8(cleanupJson(candidates).toJson()),
              QStringLiteral(R"j({"candidates":[)j"
                             R"j({"label":"Cache di npm","mode":"trash","risk":"green","sizeBytes":2048,)j"
                             R"j("paths":["/home/ada/.npm/_cacache","/home/ada/.npm/_logs"],"identifier":null,)j"
                             R"j("cleanable":true,"after":"Dopo: Cache di npm"},)j"
                             R"j({"label":"Runtime: iOS 17.0 (21A328)","mode":"simruntime","risk":"yellow",)j"
                             R"j("sizeBytes":1000,"paths":[],"identifier":"5C1F-\"id\"","cleanable":true,)j"
                             R"j("after":"Dopo: Runtime: iOS 17.0 (21A328)"},)j"
                             R"j({"label":"Cestino","mode":"report","risk":"green","sizeBytes":4096,)j"
                             R"j("paths":["/home/ada/.local/share/Trash"],"identifier":null,"cleanable":false,)j"
                             R"j("after":"Dopo: Cestino"}],)j"
                             R"j("total":3048,"notes":[]})j"));
    EXPECT_EQ(QString::fromUtf8(cleanupJson({}).toJson()), QStringLiteral(R"({"candidates":[],"total":0,"notes":[]})"));
}

} // namespace
} // namespace zoradoza::cleanup
