#include "app/cleanup/scan.h"
#include "app/platform/error.h"
#include "tests/support/async.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"
#include "tests/support/tools.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zoradoza;
using namespace zoradoza::cleanup;
using namespace Qt::StringLiterals;

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'750'000'000);
const QDateTime kOld = kNow.addDays(-200);

using test::git;

// Dates every file and folder below `root` (and `root`) at `when`.
void age(const QString &root, const QDateTime &when)
{
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        test::touch(it.next(), when);
    test::touch(root, when);
}

class Scan : public testing::Test
{
protected:
    QString at(const char *relative) const { return home + u'/' + QString::fromUtf8(relative); }
    ScanOptions input(const QByteArray &catalog, Platform platform = Platform::Mac) const
    {
        return {.catalog = Catalog::parse(catalog), .places = Places::under(home, platform),
                .runner = Runner(tools.path()), .now = kNow};
    }
    QList<Candidate> run(const QByteArray &catalog, Platform platform = Platform::Mac) const
    {
        return test::await(scan(input(catalog, platform))).candidates;
    }
    static QStringList labels(const QList<Candidate> &candidates)
    {
        QStringList out;
        for (const Candidate &c : candidates)
            out.append(c.label);
        return out;
    }

    QTemporaryDir dir;
    QString home = dir.path();
    test::ToolRoot tools;
};

// A recorded Mac replayed through substitute tools, with the packaged catalog.
TEST_F(Scan, PackagedMacCatalogEndToEnd)
{
    test::writeFile(at("Developer/old-app/package.json"), "{}");
    test::writeBytes(at("Developer/old-app/node_modules/left-pad/index.js"), 300'000);
    age(at("Developer/old-app"), kOld);
    test::writeFile(at("Developer/new-app/package.json"), "{}");
    test::writeBytes(at("Developer/new-app/node_modules/react/index.js"), 300'000);
    test::makeDir(at("Developer/repo"));
    git(at("Developer/repo"), {u"init"_s, u"-q"_s, u"-b"_s, u"main"_s});
    test::writeBytes(at("Developer/repo/data.bin"), 150'000);
    git(at("Developer/repo"), {u"add"_s, u"."_s});
    git(at("Developer/repo"), {u"commit"_s, u"-q"_s, u"-m"_s, u"one"_s});
    git(at("Developer/repo"), {u"worktree"_s, u"add"_s, u"-q"_s, u"-b"_s, u"done"_s, at("Developer/repo-done")});
    test::writeBytes(at("Library/Caches/Homebrew/wget.tar.gz"), 2'000'000);
    test::writeBytes(at("Library/Developer/Xcode/DerivedData/App-abc/Build/a.o"), 1'000'000);
    test::writeBytes(at("Library/Developer/Xcode/DerivedData/Tool-def/Build/b.o"), 500'000);
    test::writeBytes(at("Library/Developer/CoreSimulator/Devices/5A1C2D3E-0000-4000-8000-000000000001/data/x"), 700'000);
    test::writeBytes(at(".Trash/old.zip"), 4'000'000);
    test::writeBytes(at("Downloads/Xcode.dmg"), 50'000);
    test::writeBytes(at("Library/Mail/V10/inbox.mbox"), 9'000'000);
    const auto script = [](const char *file) -> QString {
        return u"cat '"_s + QStringLiteral(ZORADOZA_FIXTURES "/cleanup/") + QString::fromUtf8(file) + u"'"_s;
    };
    tools.addScript(u"/usr/bin/xcrun"_s, u"case \"$*\" in\n'simctl list devices unavailable -j') "_s
                                             + script("simctl-unavailable.json") + u";;\n'simctl runtime list -j') "_s
                                             + script("simctl-runtimes.json") + u";;\n'simctl list devices -j') "_s
                                             + script("simctl-devices.json") + u";;\nesac\n"_s);
    tools.add(u"/usr/local/bin/docker"_s, test::fixture(u"cleanup/docker-df.txt"_s));
    // The recorded Mac's git is the real one, started under the tool root.
    tools.addScript(u"/usr/bin/git"_s, u"exec /usr/bin/git \"$@\"\n"_s);

    ScanOptions in = input(R"({"items":[]})");
    in.catalog = loadCatalog(Platform::Mac);
    const QList<Candidate> found = test::await(scanOffThread(in)).candidates;

    EXPECT_EQ(labels(found), (QStringList{
        u"Runtime del simulatore: com.apple.platform.xrsimulator 1.0 (21N301)"_s,
        u"Runtime del simulatore: iOS 16.4 (20E247)"_s,
        u"Docker: immagini, container fermi e cache"_s,
        u"Cestino"_s,
        u"Cache di Homebrew"_s,
        u"DerivedData di Xcode: App-abc"_s,
        u"Simulatori non disponibili (3)"_s,
        u"DerivedData di Xcode: Tool-def"_s,
        u"node_modules · ~/Developer/old-app"_s,
        u"Worktree unito: ~/Developer/repo-done"_s,
        u"Immagine disco: Xcode.dmg"_s,
    }));
    for (qsizetype i = 1; i < found.size(); ++i)
        EXPECT_GE(found[i - 1].sizeBytes, found[i].sizeBytes);
    const auto byLabel = [&found](const QString &label) {
        return *std::find_if(found.begin(), found.end(), [&](const Candidate &c) { return c.label == label; });
    };
    const Candidate trash = byLabel(u"Cestino"_s);
    EXPECT_FALSE(trash.cleanable());
    EXPECT_EQ(trash.sizeBytes, test::allocated(at(".Trash/old.zip")));
    EXPECT_EQ(byLabel(u"node_modules · ~/Developer/old-app"_s).paths, QStringList{at("Developer/old-app/node_modules")});
    EXPECT_EQ(byLabel(u"Cache di Homebrew"_s).risk(), Risk::green);
    EXPECT_EQ(realTotal(found), [&found] {
        qint64 sum = 0;
        for (const Candidate &c : found)
            sum += c.mode() == Mode::report ? 0 : c.sizeBytes;
        return sum;
    }());
    EXPECT_EQ(tools.calls(u"/usr/local/bin/docker"_s).size(), 1);
    EXPECT_EQ(tools.calls(u"/usr/bin/git"_s).first(),
              (QStringList{u"-C"_s, at("Developer/repo-done"), u"status"_s, u"--porcelain"_s, u"--ignored"_s,
                           u"--untracked-files=normal"_s}));
}

TEST_F(Scan, TrashAndReportPatterns)
{
    test::writeBytes(at("c/a.bin"), 10'000);
    test::writeBytes(at("c/sub/b.bin"), 10'000);
    test::makeDir(at("empty"));
    test::writeBytes(at("Library/Mail/m"), 10'000);
    const QList<Candidate> found = run(R"({"items":[
        {"id":"1","name":"Tutto","after":"","mode":"trash","risk":"green","paths":["~/c"]},
        {"id":"2","name":"Dentro","after":"","mode":"trash","risk":"green","paths":["~/c/sub"]},
        {"id":"3","name":"Doppio","after":"","mode":"report","risk":"red","paths":["~/c"]},
        {"id":"4","name":"Niente","after":"","mode":"trash","risk":"green","paths":["~/missing/*"]},
        {"id":"5","name":"Vuoto","after":"","mode":"trash","risk":"green","paths":["~/empty"]},
        {"id":"6","name":"Posta","after":"","mode":"trash","risk":"green","paths":["~/Library/*"]},
        {"id":"7","name":"Strano","after":"","mode":"cestina","risk":"green","paths":["~/c"]},
        {"id":"8","name":"Casa","after":"","mode":"trash","risk":"green","paths":["~"]}]})");
    // "Dentro" lies inside "Tutto"; two candidates with the same path both stay at full size.
    QStringList got = labels(found);
    got.sort();
    EXPECT_EQ(got, (QStringList{u"Doppio"_s, u"Tutto"_s}));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].sizeBytes, found[1].sizeBytes);
    EXPECT_EQ(found[0].sizeBytes, test::allocated(at("c/a.bin")) + test::allocated(at("c/sub/b.bin")));
    EXPECT_EQ(realTotal(found), found[0].sizeBytes);
}

TEST_F(Scan, EachMatchOrAllMatchesInOne)
{
    test::writeBytes(at("d/one/x"), 10'000);
    test::writeBytes(at("d/two/x"), 30'000);
    test::writeBytes(at("e/one/x"), 10'000);
    test::writeBytes(at("e/two/x"), 30'000);
    const QList<Candidate> found = run(R"({"items":[
        {"id":"1","name":"Ciascuno","after":"","mode":"trash","risk":"green","paths":["~/d/*"],"each":true},
        {"id":"2","name":"Insieme","after":"","mode":"trash","risk":"green","paths":["~/e/t*","~/e/o*"]}]})");
    EXPECT_EQ(labels(found), (QStringList{u"Insieme"_s, u"Ciascuno: two"_s, u"Ciascuno: one"_s}));
    EXPECT_EQ(found[0].paths, (QStringList{at("e/two"), at("e/one")}));
}

TEST_F(Scan, InactiveProjectsOnly)
{
    const QByteArray catalog = R"({"staleMonths":3,"projectRoots":["~/code","~/absent"],"items":[
        {"id":"n","name":"node_modules","after":"","mode":"projects","risk":"green","kind":"node_modules",
         "marker":["package.json","yarn.lock"]}]})";
    for (const char *project : {"old", "recent", "dir-marker", "second-marker", "no-marker", "empty-modules"}) {
        const QString base = at("code/") + QString::fromUtf8(project);
        if (qstrcmp(project, "empty-modules") == 0)
            test::makeDir(base + u"/node_modules"_s);
        else
            test::writeBytes(base + u"/node_modules/m/index.js"_s, 20'000);
    }
    for (const char *marker : {"code/old/package.json", "code/recent/package.json", "code/second-marker/yarn.lock",
                               "code/empty-modules/package.json"})
        test::writeFile(at(marker));
    test::makeDir(at("code/dir-marker/package.json"));
    age(at("code"), kOld);
    test::touch(at("code/recent/package.json"), kNow.addDays(-10));
    QStringList got = labels(run(catalog));
    got.sort();
    EXPECT_EQ(got, (QStringList{u"node_modules · ~/code/old"_s, u"node_modules · ~/code/second-marker"_s}));

    // With no staleness every project with a marker is inactive, unless a file is dated ahead.
    QByteArray fresh = catalog;
    fresh.replace("\"staleMonths\":3", "\"staleMonths\":0");
    got = labels(run(fresh));
    got.sort();
    EXPECT_EQ(got, (QStringList{u"node_modules · ~/code/old"_s, u"node_modules · ~/code/recent"_s,
                                u"node_modules · ~/code/second-marker"_s}));
    test::touch(at("code/old/package.json"), kNow.addDays(1));
    got = labels(run(fresh));
    got.sort();
    EXPECT_EQ(got, (QStringList{u"node_modules · ~/code/recent"_s, u"node_modules · ~/code/second-marker"_s}));
}

TEST_F(Scan, ProjectsEntryWithoutKindFailsTheScan)
{
    test::makeDir(at("code"));
    const QByteArray catalog = R"({"projectRoots":["~/code"],"items":[
        {"id":"n","name":"node_modules","after":"","mode":"projects","risk":"green","marker":["package.json"]}]})";
    EXPECT_THROW(run(catalog), Error);
    try {
        test::await(scanOffThread(input(catalog)));
        ADD_FAILURE() << "the worker's failure must reach the caller";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(u"kind"));
    }
}

TEST_F(Scan, LinuxTrashAndProtectedFolders)
{
    test::writeBytes(at(".local/share/Trash/files/old.iso"), 40'000);
    test::writeBytes(at("Pictures/cat.jpg"), 40'000);
    test::writeBytes(at(".cache/pip/wheels/x.whl"), 20'000);
    const QByteArray catalog = R"({"items":[
        {"id":"t","name":"Cestino","after":"","mode":"report","risk":"red","paths":["$XDG_DATA_HOME/Trash"]},
        {"id":"p","name":"Cache di pip","after":"","mode":"trash","risk":"green","paths":["$XDG_CACHE_HOME/pip"]},
        {"id":"x","name":"Protetti","after":"","mode":"trash","risk":"green","paths":["~/P*","~/.l*"],"each":true}]})";
    QStringList got = labels(run(catalog, Platform::Linux));
    // Pictures is the pictures folder and .local holds the keyrings' folder: neither is offered.
    got.sort();
    EXPECT_EQ(got, (QStringList{u"Cache di pip"_s, u"Cestino"_s}));
}

TEST_F(Scan, ToolsAreReplayedUnderTheToolRoot)
{
    tools.add(u"/usr/bin/docker"_s, u"Images\t1GB\n"_s);
    const QByteArray catalog = R"({"items":[{"id":"d","name":"Docker","after":"","mode":"docker","risk":"yellow"},
        {"id":"s","name":"Sim","after":"","mode":"simctl","risk":"green"}]})";
    const QList<Candidate> onLinux = test::await(scanOffThread(input(catalog, Platform::Linux))).candidates;
    ASSERT_EQ(onLinux.size(), 1);
    EXPECT_EQ(onLinux[0].sizeBytes, 1'000'000'000);
    EXPECT_TRUE(run(catalog, Platform::Mac).isEmpty()) << "macOS does not look in /usr/bin";
}

// Each path of a candidate comes with what it led to at the scan, from the home folder down:
// cleaning compares against it.
TEST_F(Scan, RecordsWhatEachPathLeadsTo)
{
    test::writeBytes(at("c/one/x"), 10'000);
    test::writeBytes(at("c/two/y"), 10'000);
    const QList<Candidate> found = run(R"({"items":[
        {"id":"1","name":"Cache","after":"","mode":"trash","risk":"green","paths":["~/c/*"]}]})");
    ASSERT_EQ(found.size(), 1);
    ASSERT_EQ(found[0].seen.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const IdChain &chain = found[0].seen[i];
        ASSERT_EQ(chain.objects.size(), 3) << "home, c, the item";
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(found[0].paths[i]).constData(), &st), 0);
        EXPECT_EQ(chain.objects.last().dev, quint64(st.st_dev));
        EXPECT_EQ(chain.objects.last().ino, quint64(st.st_ino));
        EXPECT_EQ(chain.objects.last().type, quint32(S_IFDIR));
        EXPECT_EQ(chain.itemChanged, qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec);
        ASSERT_EQ(::stat(QFile::encodeName(home).constData(), &st), 0);
        EXPECT_EQ(chain.objects.first().ino, quint64(st.st_ino));
    }
}

// A candidate holding a protected folder anywhere inside is never offered; a project root
// that is a link to a folder elsewhere in the home is walked where it really is.
TEST_F(Scan, ProtectedContentAndLinkedRoots)
{
    test::writeBytes(at("c/keys/deep/.ssh/id_ed25519"), 10'000);
    test::writeBytes(at("c/plain/x"), 10'000);
    test::writeFile(at("real/code/app/package.json"), "{}");
    test::writeBytes(at("real/code/app/node_modules/m/index.js"), 10'000);
    age(at("real"), kOld);
    ASSERT_TRUE(QFile::link(at("real/code"), at("code")));
    for (const Platform platform : {Platform::Mac, Platform::Linux}) {
        QStringList got = labels(run(R"({"projectRoots":["~/code"],"items":[
            {"id":"1","name":"Cache","after":"","mode":"trash","risk":"green","paths":["~/c/*"],"each":true},
            {"id":"n","name":"node_modules","after":"","mode":"projects","risk":"green","kind":"node_modules",
             "marker":["package.json"]}]})", platform));
        got.sort();
        EXPECT_EQ(got, (QStringList{u"Cache: plain"_s, u"node_modules · ~/real/code/app"_s}));
    }
}

// An entry whose folder the system will not show (the user denied access to Downloads) is left
// out with a note; the rest of the scan goes on.
TEST_F(Scan, AFolderClosedForLackOfPermissionLeavesOnlyANote)
{
    test::writeBytes(at("Downloads/Xcode.dmg"), 10'000);
    test::writeBytes(at("c/x"), 10'000);
    ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(at("Downloads")).constData(), 0), 0);
    const QByteArray catalog = R"({"items":[
        {"id":"d","name":"Immagine disco","after":"","mode":"report","risk":"yellow","paths":["~/Downloads/*.dmg"],"each":true},
        {"id":"c","name":"Cache","after":"","mode":"trash","risk":"green","paths":["~/c"]}]})";
    // Root may read every folder: the test reads as another user, as the desktop would.
    const bool root = ::geteuid() == 0;
    if (root)
        ::setfsuid(65534);
    const ScanResult result = test::await(scan(input(catalog)));
    if (root)
        ::setfsuid(0);
    ::chmod(QFile::encodeName(at("Downloads")).constData(), 0755);
    EXPECT_EQ(labels(result.candidates), QStringList{u"Cache"_s});
    ASSERT_EQ(result.notes.size(), 1);
    EXPECT_TRUE(result.notes.first().startsWith(u"Immagine disco: "_s)) << result.notes.first().toStdString();
    EXPECT_TRUE(result.notes.first().contains(at("Downloads"))) << result.notes.first().toStdString();
}

// The Hugging Face caches are offered without the login token kept beside them.
TEST_F(Scan, HuggingFaceCachesWithoutTheToken)
{
    test::writeBytes(at(".cache/huggingface/hub/models--x/blobs/a"), 10'000);
    test::writeBytes(at(".cache/huggingface/datasets/y/z"), 10'000);
    test::writeFile(at(".cache/huggingface/token"), "hf_secret");
    ScanOptions in = input(R"({"items":[]})", Platform::Linux);
    in.catalog = loadCatalog(Platform::Linux);
    const QList<Candidate> found = test::await(scan(in)).candidates;
    const auto hf = std::find_if(found.begin(), found.end(), [](const Candidate &c) { return c.label == u"Cache di Hugging Face"; });
    ASSERT_NE(hf, found.end());
    EXPECT_EQ(hf->paths, (QStringList{at(".cache/huggingface/hub"), at(".cache/huggingface/datasets")}));
}

// A file with a hard link outside the candidate goes to the Trash with it, but emptying the
// Trash does not free it: its blocks are told apart, and a candidate made only of such files
// is still shown. A name that is not valid UTF-8 is never offered, and the scan says so.
TEST_F(Scan, SpaceSharedWithFilesOutsideIsToldApart)
{
    test::writeBytes(at("c/own/a.bin"), 100'000);
    test::writeBytes(at("c/linked/b.bin"), 200'000);
    test::makeDir(at("Documents"));
    ASSERT_EQ(::link(QFile::encodeName(at("c/linked/b.bin")).constData(), QFile::encodeName(at("Documents/b.bin")).constData()), 0);
    const QByteArray odd = QFile::encodeName(at("c")) + "/caf\xe9";
    ASSERT_EQ(::mkdir(odd.constData(), 0755), 0);
    const int fd = ::open(QByteArray(odd + "/x.bin").constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, QByteArray(10'000, 'x').constData(), 10'000), 10'000);
    ::close(fd);

    const ScanResult result = test::await(scan(input(R"({"items":[
        {"id":"1","name":"Cache","after":"","mode":"trash","risk":"green","paths":["~/c/*"],"each":true}]})")));

    ASSERT_EQ(labels(result.candidates), (QStringList{u"Cache: own"_s, u"Cache: linked"_s}));
    EXPECT_EQ(result.candidates[0].sizeBytes, test::allocated(at("c/own/a.bin")));
    EXPECT_EQ(result.candidates[0].sharedBytes, 0);
    EXPECT_EQ(result.candidates[1].sizeBytes, 0);
    EXPECT_EQ(result.candidates[1].sharedBytes, test::allocated(at("c/linked/b.bin")));
    EXPECT_EQ(result.notes, QStringList{u"Cache: ~/c/caf\uFFFD ha un nome che non è UTF-8 valido: non lo tocco"_s});
}

// The home folder itself named with bytes that are not text would be read as a look-alike
// folder: the scan refuses with one clear sentence instead.
TEST_F(Scan, ALookAlikeHomeIsNeverScanned)
{
    test::writeBytes(at("c/x.bin"), 10'000);
    ScanOptions in = input(R"({"items":[{"id":"1","name":"Cache","after":"","mode":"trash","risk":"green","paths":["~/c"]}]})");
    in.places.lookAlikes = {home};
    try {
        test::await(scan(in));
        FAIL() << "a look-alike home must not be scanned";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), u"il nome della tua cartella home non è UTF-8 valido: non la analizzo, per non "
                                   u"scambiarla con una cartella dal nome simile"_s);
    }
}

} // namespace
