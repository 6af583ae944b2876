#include "app/cleanup/catalog.h"
#include "app/platform/error.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/files.h"

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace zoradoza::cleanup;
using namespace Qt::StringLiterals;

namespace {

// A valid entry with one key replaced (or removed, when `value` is empty).
QByteArray entryWith(const char *key, const char *value)
{
    QByteArray entry = R"({"id":"a","name":"N","after":"A","mode":"trash","risk":"green")";
    if (*value)
        entry += QByteArray(",\"") + key + "\":" + value;
    entry += '}';
    return R"({"items":[)" + entry + "]}";
}

QByteArray without(const char *key)
{
    QByteArray entry = R"({"id":"a","name":"N","after":"A","mode":"trash","risk":"green"})";
    entry.replace(QByteArray(QByteArray("\"") + key + "\":\""), QByteArray("\"_ignored\":\""));
    return R"({"items":[)" + entry + "]}";
}

struct Rejected
{
    const char *why;
    QByteArray text;
};

class CatalogRejects : public testing::TestWithParam<Rejected>
{
};

TEST_P(CatalogRejects, Whole)
{
    EXPECT_THROW(Catalog::parse(GetParam().text), Error) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(Rules, CatalogRejects, testing::Values(
    Rejected{"malformed JSON", R"({"items":[)"},
    Rejected{"top level an array", R"([{"items":[]}])"},
    Rejected{"no items", R"({"staleMonths":3})"},
    Rejected{"items null", R"({"items":null})"},
    Rejected{"items an object", R"({"items":{}})"},
    Rejected{"an item not an object", R"({"items":["x"]})"},
    Rejected{"staleMonths with a fraction", R"({"staleMonths":3.0,"items":[]})"},
    Rejected{"staleMonths with an exponent", R"({"staleMonths":1e1,"items":[]})"},
    Rejected{"staleMonths written twice, once with a fraction", R"({"staleMonths":3,"items":[],"staleMonths":3.0})"},
    Rejected{"staleMonths 2.5", R"({"staleMonths":2.5,"items":[]})"},
    Rejected{"staleMonths a string", R"({"staleMonths":"3","items":[]})"},
    Rejected{"staleMonths beyond int", R"({"staleMonths":99999999999,"items":[]})"},
    Rejected{"projectRoots a string", R"({"projectRoots":"~/code","items":[]})"},
    Rejected{"projectRoots with a number", R"({"projectRoots":["~/code",1],"items":[]})"},
    Rejected{"id missing", without("id")},
    Rejected{"name missing", without("name")},
    Rejected{"after missing", without("after")},
    Rejected{"mode missing", without("mode")},
    Rejected{"risk missing", without("risk")},
    Rejected{"id a number", R"({"items":[{"id":1,"name":"N","after":"A","mode":"trash","risk":"green"}]})"},
    Rejected{"name null", R"({"items":[{"id":"a","name":null,"after":"A","mode":"trash","risk":"green"}]})"},
    Rejected{"risk in another case", R"({"items":[{"id":"a","name":"N","after":"A","mode":"trash","risk":"Red"}]})"},
    Rejected{"risk unknown", R"({"items":[{"id":"a","name":"N","after":"A","mode":"trash","risk":"orange"}]})"},
    Rejected{"risk a number", R"({"items":[{"id":"a","name":"N","after":"A","mode":"trash","risk":0}]})"},
    Rejected{"paths a string", entryWith("paths", R"("~/x")")},
    Rejected{"paths with null", entryWith("paths", R"(["~/x",null])")},
    Rejected{"marker with a number", entryWith("marker", "[1]")},
    Rejected{"kind an array", entryWith("kind", R"(["node_modules"])")},
    Rejected{"command a number", entryWith("command", "1")},
    Rejected{"each a string", entryWith("each", R"("true")")},
    Rejected{"each a number", entryWith("each", "1")},
    // A catalog names only places inside the user's home.
    Rejected{"an absolute path", entryWith("paths", R"(["/x"])")},
    Rejected{"a path climbing out of the home", entryWith("paths", R"(["~/../other-user"])")},
    Rejected{"a path climbing out further down", entryWith("paths", R"(["~/.cache/../../x"])")},
    Rejected{"a relative path", entryWith("paths", R"(["../x"])")},
    Rejected{"another user's home", entryWith("paths", R"(["~other/x"])")},
    Rejected{"a variable that is not an XDG folder", entryWith("paths", R"(["$HOME/x"])")},
    Rejected{"an XDG folder climbing out", entryWith("paths", R"(["$XDG_CACHE_HOME/../../x"])")},
    Rejected{"an empty piece", entryWith("paths", R"(["~//x"])")},
    Rejected{"a project root outside the home", R"({"projectRoots":["~/code","/srv/code"],"items":[]})"},
    Rejected{"name an empty set of texts", R"({"items":[{"id":"a","name":{},"after":"A","mode":"trash","risk":"green"}]})"},
    Rejected{"after with a text that is not a string",
             R"({"items":[{"id":"a","name":"N","after":{"it":"A","en":1},"mode":"trash","risk":"green"}]})"},
    Rejected{"name a list", R"({"items":[{"id":"a","name":["N"],"after":"A","mode":"trash","risk":"green"}]})"},
    Rejected{"a good entry then a bad one",
             R"({"items":[{"id":"a","name":"N","after":"A","mode":"trash","risk":"green"},{"id":"b"}]})"}));

TEST(Catalog, DefaultsAndNullsAreAccepted)
{
    const Catalog catalog = Catalog::parse(
        R"({"projectRoots":null,"items":[{"id":"a","name":"N","after":"A","mode":"odd","risk":"yellow",
            "paths":null,"marker":null,"kind":null,"command":null,"each":null,"extra":{"staleMonths":1.5}}],
            "notes":{"staleMonths":2.0},"staleMonths":null})");
    EXPECT_EQ(catalog.staleMonths, 3);
    EXPECT_TRUE(catalog.projectRoots.isEmpty());
    ASSERT_EQ(catalog.items.size(), 1);
    const Entry &entry = catalog.items[0];
    EXPECT_EQ(entry.mode, Mode::other);
    EXPECT_EQ(entry.risk, Risk::yellow);
    EXPECT_TRUE(entry.paths.isEmpty());
    EXPECT_FALSE(entry.kind.has_value());
    EXPECT_FALSE(entry.each);
}

TEST(Catalog, ValuesKeptAsWritten)
{
    const Catalog catalog = Catalog::parse(
        R"({"staleMonths":0,"projectRoots":["~/code","~/Spazi "],"items":[
            {"id":"n","name":"node_modules","after":"Dopo","mode":"projects","risk":"red",
             "marker":["package.json","yarn.lock"],"kind":"node_modules"},
            {"id":"t","name":"Cache","after":"","mode":"trash","risk":"green","paths":["~/Library/Caches/*"],"each":true}]})");
    EXPECT_EQ(catalog.staleMonths, 0);
    EXPECT_EQ(catalog.projectRoots, (QStringList{u"~/code"_s, u"~/Spazi "_s}));
    ASSERT_EQ(catalog.items.size(), 2);
    EXPECT_EQ(catalog.items[0].risk, Risk::red);
    EXPECT_EQ(catalog.items[0].marker, (QStringList{u"package.json"_s, u"yarn.lock"_s}));
    EXPECT_EQ(catalog.items[0].kind, u"node_modules"_s);
    EXPECT_EQ(catalog.items[1].paths, QStringList{u"~/Library/Caches/*"_s});
    EXPECT_TRUE(catalog.items[1].each);
}

// A text is one string, which every language reads, or strings by language: the language shown,
// else Italian, the program's own, else the first written.
TEST(Catalog, TextsAreTakenInTheLanguageShown)
{
    struct Row
    {
        const char *why;
        QByteArray name;
        Language language;
        QString expected;
    };
    const Row rows[] = {
        {"one string in Italian", R"("Cache di npm")", Language::Italian, u"Cache di npm"_s},
        {"one string in English", R"("Cache di npm")", Language::English, u"Cache di npm"_s},
        {"both, Italian", R"({"it":"Cestino","en":"Trash"})", Language::Italian, u"Cestino"_s},
        {"both, English", R"({"en":"Trash","it":"Cestino"})", Language::English, u"Trash"_s},
        {"no English: Italian", R"({"it":"Cestino","fr":"Corbeille"})", Language::English, u"Cestino"_s},
        {"neither: the first written", R"({"fr":"Corbeille"})", Language::English, u"Corbeille"_s},
    };
    for (const Row &row : rows) {
        const QByteArray text = R"({"items":[{"id":"a","name":)" + row.name
            + R"(,"after":{"it":"Dopo","en":"After"},"mode":"trash","risk":"green"}]})";
        const Catalog catalog = Catalog::parse(text, row.language);
        ASSERT_EQ(catalog.items.size(), 1) << row.why;
        EXPECT_EQ(catalog.items[0].name, row.expected) << row.why;
        EXPECT_EQ(catalog.items[0].after, row.language == Language::English ? u"After"_s : u"Dopo"_s) << row.why;
    }
}

// Every packaged entry says what follows its removal in English too: a sentence left in
// Italian would show inside the English window.
TEST(Catalog, PackagedCatalogsSpeakBothLanguages)
{
    for (const Platform platform : {Platform::Mac, Platform::Linux}) {
        const QString file = platform == Platform::Mac ? u":/zoradoza/catalog.json"_s : u":/zoradoza/catalog-linux.json"_s;
        loadCatalog(platform); // registers the packaged catalogs
        QFile source(file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray text = source.readAll();
        const Catalog italian = Catalog::parse(text, Language::Italian);
        const Catalog english = Catalog::parse(text, Language::English);
        ASSERT_EQ(italian.items.size(), english.items.size());
        for (qsizetype i = 0; i < italian.items.size(); ++i)
            EXPECT_NE(italian.items[i].after, english.items[i].after) << italian.items[i].after.toStdString();
    }
}

// The packaged catalogs parse, and every "projects" entry names its kind (a scan would fail
// otherwise) and at least one marker.
TEST(Catalog, PackagedCatalogsAreSound)
{
    for (const Platform platform : {Platform::Mac, Platform::Linux}) {
        const Catalog catalog = loadCatalog(platform);
        EXPECT_FALSE(catalog.projectRoots.isEmpty());
        QList<Mode> modes;
        for (const Entry &entry : catalog.items) {
            modes.append(entry.mode);
            if (entry.mode == Mode::projects) {
                EXPECT_TRUE(entry.kind.has_value()) << entry.name.toStdString();
                EXPECT_FALSE(entry.marker.isEmpty()) << entry.name.toStdString();
            }
            if (entry.mode == Mode::trash || entry.mode == Mode::report) {
                EXPECT_FALSE(entry.paths.isEmpty()) << entry.name.toStdString();
            }
        }
        for (const Mode mode : {Mode::projects, Mode::worktrees, Mode::docker, Mode::trash, Mode::report})
            EXPECT_TRUE(modes.contains(mode));
        EXPECT_FALSE(modes.contains(Mode::other));
        EXPECT_EQ(modes.contains(Mode::simctl), platform == Platform::Mac);
    }
}

TEST(Catalog, PathsInsideTheHomeAreAcceptedAndARefusalNamesItsEntry)
{
    const Catalog catalog = Catalog::parse(
        R"({"projectRoots":["~","$XDG_STATE_HOME/p"],"items":[{"id":"a","name":"N","after":"A","mode":"trash",
            "risk":"green","paths":["~/a/*.b","$XDG_DATA_HOME","$XDG_CACHE_HOME/x","$XDG_CONFIG_HOME/y"]}]})");
    EXPECT_EQ(catalog.items[0].paths.size(), 4);
    try {
        Catalog::parse(R"({"items":[{"id":"fuori","name":"N","after":"A","mode":"trash","risk":"green","paths":["/x"]}]})");
        FAIL() << "a path outside the home must be refused";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(u"\"fuori\""_s)) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(u"\"/x\""_s)) << error.message().toStdString();
    }
}

// The Hugging Face entry names the model and dataset caches, never the login token beside them.
TEST(Catalog, TheLinuxCatalogNeverNamesTheHuggingFaceToken)
{
    for (const Entry &entry : loadCatalog(Platform::Linux).items) {
        for (const QString &path : entry.paths)
            EXPECT_FALSE(path == u"$XDG_CACHE_HOME/huggingface"_s || path.endsWith(u"/token"_s)) << path.toStdString();
    }
}

TEST(Catalog, FileReplacesThePackagedOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"c.json"_s);
    test::writeFile(file, R"({"staleMonths":7,"items":[]})");
    EXPECT_EQ(loadCatalog(Platform::Mac, file).staleMonths, 7);
    EXPECT_THROW(loadCatalog(Platform::Mac, dir.filePath(u"missing.json"_s)), Error);
}

} // namespace
