#include "tests/cleanup/race/race.h"

#include "app/cleanup/clean.h"
#include "app/cleanup/scan.h"
#include "tests/support/async.h"
#include "tests/support/files.h"
#include "tests/support/olddisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>

namespace zoradoza::test {

namespace {

using cleanup::Candidate;
using cleanup::Untouched;

// One object as the disk shows it: which object, and what it holds.
struct Seen
{
    quint64 dev = 0;
    quint64 ino = 0;
    quint32 type = 0;
    quint64 generation = 0; // tells a new object under a reused number apart; 0 where unknown
    qint64 size = 0;
    QByteArray content; // a file's hash, a link's target
    bool operator==(const Seen &) const = default;
};

// The inode generation of a folder or file, read by the kernel's own call; 0 where unknown.
quint64 generationOf(const QString &path, mode_t mode)
{
    if (!S_ISDIR(mode) && !S_ISREG(mode))
        return 0;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int generation = 0;
    const bool read = ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0;
    ::close(fd);
    return read ? quint32(generation) : 0;
}

using Snapshot = QHash<QString, Seen>;

Seen seen(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    Seen object{quint64(st.st_dev), quint64(st.st_ino), quint32(st.st_mode & S_IFMT), generationOf(path, st.st_mode), 0, {}};
    if (S_ISREG(st.st_mode)) {
        object.size = st.st_size;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            object.content = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    } else if (S_ISLNK(st.st_mode)) {
        object.content = QFile::encodeName(QFileInfo(path).symLinkTarget());
    }
    return object;
}

// What is mounted below `root`, deepest first.
QList<QByteArray> mountsBelow(const QString &root)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> below;
    const QByteArray prefix = QFile::encodeName(root) + '/';
    static const QRegularExpression octal(QStringLiteral(R"(\\([0-7]{3}))"));
    for (const QByteArray &line : table.readAll().split('\n')) {
        // The fifth field, with spaces and other bytes written as octal escapes.
        QByteArray point = line.split(' ').value(4);
        for (auto match = octal.globalMatch(QString::fromLatin1(point)); match.hasNext();) {
            const QString escape = match.next().captured(0);
            point.replace(escape.toLatin1(), QByteArray(1, char(escape.mid(1).toInt(nullptr, 8))));
        }
        if (point.startsWith(prefix))
            below.append(point);
    }
    std::sort(below.begin(), below.end(), [](const QByteArray &a, const QByteArray &b) { return a.size() > b.size(); });
    return below;
}

// Unmounts whatever is mounted below `root`, wherever a move took it since; a mount hidden
// under a later one comes to light when that one goes, hence the rounds.
void unmountEverything(const QString &root)
{
    for (int round = 0; round < 10; ++round) {
        const QList<QByteArray> below = mountsBelow(root);
        if (below.isEmpty())
            return;
        for (const QByteArray &point : below)
            ::umount2(point.constData(), MNT_DETACH);
    }
}

// Opens to their owner the folders below `root` that a change closed, so they can be removed.
void openEverything(const QString &root)
{
    for (bool opened = true; opened;) {
        opened = false;
        QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QByteArray folder = QFile::encodeName(it.next());
            struct stat st {};
            if (::lstat(folder.constData(), &st) == 0 && (st.st_mode & 0700) != 0700) {
                ::chmod(folder.constData(), 0755);
                opened = true;
            }
        }
    }
}

// Everything below `root`, links not followed, mounted volumes included.
Snapshot snapshot(const QString &root)
{
    Snapshot all;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        all.insert(path, seen(path));
    }
    return all;
}

bool under(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// Git refreshes a worktree's index when it reads its status: its own cache, not the user's work.
bool gitsOwnCache(const QString &path)
{
    return path.endsWith(QStringLiteral("/.git/index")) || (path.contains(QStringLiteral("/.git/worktrees/")) && path.endsWith(QStringLiteral("/index")));
}

// What the Trash's renames do at the last moment of a cleaning.
enum class LastMoment {
    none,
    failLaterMove,   // a move after the first fails, and no put-back works
    swap,            // another folder takes the item's place just before it moves
    swapAndStrand,   // the same, and no put-back works
};

// Names that may never reach the Trash: keys, a mounted volume, a folder bound inside, a
// closed folder, the pictures re-pointed into an item.
bool forbiddenInTrash(const QString &path)
{
    static const QStringList forbidden = {QStringLiteral(".ssh"), QStringLiteral(".password-store"), QStringLiteral("mounted-data"),
                                          QStringLiteral("bound"), QStringLiteral("closed"), QStringLiteral("Foto")};
    const QStringList pieces = path.split(u'/');
    return std::any_of(forbidden.begin(), forbidden.end(), [&pieces](const QString &name) { return pieces.contains(name); });
}

class Iteration
{
public:
    Iteration(quint32 seed, bool mounts, const QString &base, RaceReport &report)
        : m_random(seed)
        , m_mounts(mounts)
        , m_report(report)
        , m_seed(seed)
        , m_dir(base + QStringLiteral("/race-XXXXXX"))
    {
    }

    ~Iteration()
    {
        unmountEverything(m_dir.path());
        ::chmod(QFile::encodeName(m_places.trash + QStringLiteral("/info")).constData(), 0700);
        openEverything(m_dir.path());
    }

    void run()
    {
        build();
        const cleanup::ScanOptions input{.catalog = cleanup::Catalog::parse(kCatalog), .places = m_places, .runner = Runner()};
        const QList<Candidate> found = await(cleanup::scan(input)).candidates;
        QList<Candidate> ticked;
        for (const Candidate &candidate : found) {
            if (candidate.cleanable() && m_random.bounded(10) < 7)
                ticked.append(candidate);
        }
        m_report.ticked += int(ticked.size());
        // What the ticked paths are at the scan, as the race itself sees them.
        for (const Candidate &candidate : std::as_const(ticked)) {
            for (const QString &path : candidate.paths)
                m_atScan.insert(path, seen(path));
        }
        const int changes = int(m_random.bounded(4));
        for (int i = 0; i < changes && !ticked.isEmpty(); ++i)
            change(ticked[m_random.bounded(int(ticked.size()))]);
        const Snapshot before = snapshot(m_dir.path());

        cleanup::CleanOptions clean{.places = m_places, .reread = [now = m_now] { return now; }, .runner = Runner()};
        clean.trashRename = [this](TrashStep step, int fromDir, const char *from, int toDir, const char *to) {
            return lastMoment(step, fromDir, from, toDir, to);
        };
        struct rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        if (m_smallFiles) {
            const struct rlimit small{16, saved.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        const QList<Untouched> untouched = await(cleanup::clean(ticked, clean), 60000);
        ::setrlimit(RLIMIT_FSIZE, &saved);

        check(ticked, untouched, before, snapshot(m_dir.path()));
    }

private:
    static constexpr const char *kCatalog = R"({"staleMonths":3,"projectRoots":["~/code"],"items":[
        {"id":"c","name":"Cache","after":"","mode":"trash","risk":"green","paths":["$XDG_CACHE_HOME/c*"],"each":true},
        {"id":"l","name":"Log","after":"","mode":"trash","risk":"green","paths":["~/logs/a","~/logs/b"]},
        {"id":"n","name":"node_modules","after":"","mode":"projects","risk":"green","kind":"node_modules",
         "marker":["package.json"]},
        {"id":"w","name":"Worktree","after":"","mode":"worktrees","risk":"green"}]})";

    QString at(const QString &relative) const { return m_home + u'/' + relative; }

    void fill(const QString &folder)
    {
        const int files = 1 + int(m_random.bounded(3));
        for (int i = 0; i < files; ++i)
            writeFile(folder + QStringLiteral("/f%1").arg(i), QByteArray::number(m_random.generate64()).repeated(1 + int(m_random.bounded(50))));
    }

    void build()
    {
        m_home = m_dir.filePath(QStringLiteral("home"));
        m_outside = m_dir.filePath(QStringLiteral("outside"));
        m_places = Places::under(m_home, Platform::Linux);
        m_now = m_places;
        for (int i = 0; i < 3; ++i) {
            fill(at(QStringLiteral(".cache/c%1").arg(i)));
            fill(at(QStringLiteral(".cache/c%1/sub").arg(i)));
            // What a link put in the candidate's place would lead to: the user's own files.
            fill(m_outside + QStringLiteral("/c%1").arg(i));
        }
        fill(at(QStringLiteral("logs/a")));
        fill(at(QStringLiteral("logs/b")));
        fill(at(QStringLiteral("Documents/tesi")));
        writeFile(at(QStringLiteral(".ssh/id_ed25519")), "key");
        const QDateTime old = QDateTime::currentDateTime().addDays(-200);
        for (int i = 0; i < 2; ++i) {
            const QString project = at(QStringLiteral("code/p%1").arg(i));
            writeFile(project + QStringLiteral("/package.json"), "{}");
            fill(project + QStringLiteral("/node_modules/dep"));
            QDirIterator it(project, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext())
                touch(it.next(), old);
        }
        if (m_random.bounded(3) == 0) {
            const QString repo = at(QStringLiteral("code/repo"));
            writeFile(repo + QStringLiteral("/README"), "repo");
            git(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
            git(repo, {QStringLiteral("add"), QStringLiteral(".")});
            git(repo, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("one")});
            git(repo, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                       QStringLiteral("done"), at(QStringLiteral("code/repo-done"))});
        }
        QDir().mkpath(m_places.trash + QStringLiteral("/files"));
        QDir().mkpath(m_places.trash + QStringLiteral("/info"));
        writeFile(m_places.trash + QStringLiteral("/files/old"), "already in the Trash");
    }

    void change(const Candidate &candidate)
    {
        ++m_report.changes;
        const QString path = candidate.paths.value(int(m_random.bounded(int(candidate.paths.size()))));
        const QString parent = path.left(path.lastIndexOf(u'/'));
        const QString target = m_outside + QStringLiteral("/c0");
        const QList<std::function<void()>> changes = {
            // A folder on the way replaced by a link to the user's own files.
            [&] {
                QDir().rename(parent, parent + QStringLiteral("-moved"));
                QFile::link(m_outside, parent);
            },
            // The item replaced by a link.
            [&] {
                QDir(path).removeRecursively();
                QFile::link(target, path);
            },
            // The item renamed and another put in its place.
            [&] {
                QDir().rename(path, path + QStringLiteral("-old"));
                fill(path);
            },
            [&] { QDir(path).removeRecursively(); },
            // The user's keys or passwords put inside.
            [&] { writeFile(path + QStringLiteral("/deep/.ssh/id_rsa"), "key"); },
            [&] { writeFile(path + QStringLiteral("/.password-store/bank.gpg"), "secret"); },
            // The Trash turned unusable: info/ someone else's (or read-only), or a link.
            [&] {
                const QByteArray info = QFile::encodeName(m_places.trash + QStringLiteral("/info"));
                if (::geteuid() != 0 || ::chown(info.constData(), 65534, 65534) != 0)
                    ::chmod(info.constData(), 0500);
            },
            [&] {
                QDir().rename(m_places.trash, m_places.trash + QStringLiteral("-real"));
                QDir().mkpath(m_outside + QStringLiteral("/trash/files"));
                QDir().mkpath(m_outside + QStringLiteral("/trash/info"));
                QFile::link(m_outside + QStringLiteral("/trash"), m_places.trash);
            },
            // The pictures folder re-pointed into the item (once: a second time would make the
            // first "Foto" an ordinary folder again).
            [&] {
                if (m_now.pictures != m_places.pictures)
                    return;
                fill(path + QStringLiteral("/Foto"));
                m_now.pictures = path + QStringLiteral("/Foto");
            },
            // New work: a file in the project, an untracked file in the worktree.
            [&] { writeFile(parent + QStringLiteral("/src/today.js"), "work"); },
            [&] { writeFile(path + QStringLiteral("/notes.txt"), "mine"); },
            // The item emptied into the user's files and removed, and a new folder with new work
            // made in its place: where numbers are reused at once it gets the old one.
            [&] {
                const QString kept = m_outside + QStringLiteral("/kept-%1").arg(m_random.generate());
                QDir().mkpath(kept);
                for (const QString &name : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                    QDir().rename(path + u'/' + name, kept + u'/' + name);
                QDir().rmdir(path);
                QDir().mkdir(path);
                writeFile(path + QStringLiteral("/today.txt"), "work made after the scan");
            },
            // A folder deep inside closed to its owner, with keys in it (root reads it anyway).
            [&] {
                QDirIterator folders(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Readable | QDir::Writable
                                               | QDir::Executable,
                                     QDirIterator::Subdirectories);
                const QString closed = (folders.hasNext() ? folders.next() : path + QStringLiteral("/deep")) + QStringLiteral("/closed");
                if (!QDir().mkpath(closed + QStringLiteral("/.ssh")))
                    return;
                writeFile(closed + QStringLiteral("/.ssh/id_rsa"), "key");
                ::chmod(QFile::encodeName(closed).constData(), 0);
            },
            // The data folder, where the Trash is, turned into a link to the keys folder.
            [&] {
                QDir().rename(m_home + QStringLiteral("/.local/share"), m_home + QStringLiteral("/.local/share-real"));
                QFile::link(m_home + QStringLiteral("/.ssh"), m_home + QStringLiteral("/.local/share"));
            },
            // A file-size limit too small for the Trash's info file.
            [&] { m_smallFiles = true; },
            // At the last moment, through the Trash's renames.
            [&] { m_lastMoment = LastMoment::failLaterMove; },
            [&] { m_lastMoment = LastMoment::swap; },
            [&] { m_lastMoment = LastMoment::swapAndStrand; },
        };
        QList<std::function<void()>> mounts;
        if (m_mounts) {
            mounts = {
                // Another volume mounted inside.
                [&] { mount(QStringLiteral("tmpfs"), path + QStringLiteral("/volume"), "tmpfs", 0); },
                // A folder of the same device bound inside: only the mount tells it apart.
                [&] { mount(target, path + QStringLiteral("/bound"), nullptr, MS_BIND); },
                // Another folder bound over a folder on the way.
                [&] { mount(m_outside, parent, nullptr, MS_BIND); },
                // The keys folder bound over a folder of the Trash.
                [&] {
                    const QString folder = m_random.bounded(2) ? QStringLiteral("/info") : QStringLiteral("/files");
                    mount(m_home + QStringLiteral("/.ssh"), m_places.trash + folder, nullptr, MS_BIND);
                },
            };
        }
        const int pick = int(m_random.bounded(int(changes.size() + mounts.size())));
        if (pick < changes.size())
            changes[pick]();
        else
            mounts[pick - changes.size()]();
    }

    // The Trash's renames, with what this iteration chose to happen at the last moment.
    int lastMoment(TrashStep step, int fromDir, const char *from, int toDir, const char *to)
    {
        const bool strand = m_lastMoment == LastMoment::failLaterMove || m_lastMoment == LastMoment::swapAndStrand;
        if (step == TrashStep::PutBack && strand)
            return EBUSY;
        if (step == TrashStep::Move && m_lastMoment == LastMoment::failLaterMove && ++m_moves > 1)
            return EIO;
        if (step == TrashStep::Move && m_lastMoment != LastMoment::none && m_lastMoment != LastMoment::failLaterMove
            && m_swapped.isEmpty()) {
            const QString folder = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fromDir)).symLinkTarget();
            const QString path = folder + u'/' + QFile::decodeName(from);
            if (QDir().rename(path, path + QStringLiteral("-away"))) {
                m_swapped = path;
                writeFile(path + QStringLiteral("/last-moment.txt"), "made while the cleaning ran");
            }
        }
        return renameNoReplace(fromDir, from, toDir, to);
    }

    void mount(const QString &source, const QString &where, const char *type, unsigned long flags)
    {
        if (!QFileInfo(where).isDir() && !QDir().mkpath(where))
            return;
        if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(where).constData(), type, flags, nullptr) != 0)
            return;
        if (type)
            writeFile(where + QStringLiteral("/mounted-data"), "on another volume");
    }

    void fail(const QString &what)
    {
        m_report.failures.append(QStringLiteral("seed %1: ").arg(m_seed) + what);
    }

    // Where the info file of the Trash's item `inTrash` says it was; empty when it has none.
    static QString infoPath(const QString &trashInfo, const QString &inTrash)
    {
        QFile info(trashInfo + u'/' + inTrash.section(u'/', -1) + QStringLiteral(".trashinfo"));
        if (!info.open(QIODevice::ReadOnly))
            return {};
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (line.startsWith("Path="))
                return QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(5)));
        }
        return {};
    }

    void check(const QList<Candidate> &ticked, const QList<Untouched> &untouched, const Snapshot &before,
               const Snapshot &after)
    {
        QList<const Candidate *> cleaned;
        QList<const Untouched *> stranded; // not cleaned, with parts left in the Trash
        for (const Candidate &candidate : ticked) {
            const auto left = std::find_if(untouched.begin(), untouched.end(),
                                           [&](const Untouched &u) { return u.candidate.label == candidate.label; });
            if (left == untouched.end())
                cleaned.append(&candidate);
            else if (!left->leftInTrash.isEmpty())
                stranded.append(&*left);
        }
        m_report.cleaned += int(cleaned.size());
        m_report.untouched += int(untouched.size());

        // The objects the reported successes moved, and where they were; a moved worktree's own
        // record in its repository goes with it.
        QList<std::pair<QString, Seen>> moved;
        QStringList records;
        for (const Candidate *candidate : cleaned) {
            for (const QString &path : candidate->paths)
                moved.append({path, m_atScan.value(path)});
            if (candidate->mode() == cleanup::Mode::worktrees)
                records.append(at(QStringLiteral("code/repo/.git/worktrees/")) + candidate->paths.first().section(u'/', -1));
        }
        // What a failed cleaning says it left in the Trash, and where those parts were.
        QStringList leftPlaces;
        QStringList leftFrom;
        for (const Untouched *u : std::as_const(stranded)) {
            leftPlaces += u->leftInTrash;
            leftFrom += u->candidate.paths;
        }
        // The last moment's own doing: the item put aside, and the folder that took its place.
        QStringList madeByTheRace;
        if (!m_swapped.isEmpty())
            madeByTheRace = {m_swapped, m_swapped + QStringLiteral("-away")};
        const auto underAny = [](const QString &path, const QStringList &folders) {
            return std::any_of(folders.begin(), folders.end(), [&path](const QString &folder) { return under(path, folder); });
        };
        const QString trashFiles = m_home + QStringLiteral("/.local/share/Trash/files");
        const QString trashInfo = m_home + QStringLiteral("/.local/share/Trash/info");
        // Every success is true: the object the scan saw (its generation too, where the file
        // system keeps one: a new object may have its number) is in the Trash.
        for (const auto &[path, id] : moved) {
            const bool inTrash = std::any_of(after.keyBegin(), after.keyEnd(), [&](const QString &p) {
                const Seen &object = after.value(p);
                return object.dev == id.dev && object.ino == id.ino && (id.generation == 0 || object.generation == id.generation)
                    && p.startsWith(trashFiles + u'/') && p.count(u'/') == trashFiles.count(u'/') + 1;
            });
            if (!inTrash)
                fail(QStringLiteral("reported as cleaned, but the object seen at %1 is not in the Trash").arg(path));
        }
        // Every part said to be left in the Trash is there, restorable to where it was.
        for (const Untouched *u : std::as_const(stranded)) {
            for (const QString &place : u->leftInTrash) {
                if (!after.contains(place))
                    fail(QStringLiteral("said to be left in the Trash, but not there: %1").arg(place));
                else if (!u->candidate.paths.contains(infoPath(trashInfo, place)))
                    fail(QStringLiteral("left in the Trash without an info file naming where it was: %1").arg(place));
            }
        }
        // The item put aside at the last moment is whole.
        for (auto it = before.cbegin(); !m_swapped.isEmpty() && it != before.cend(); ++it) {
            if (under(it.key(), m_swapped) && after.value(m_swapped + QStringLiteral("-away") + it.key().mid(m_swapped.size())) != it.value())
                fail(QStringLiteral("the item put aside at the last moment changed: %1").arg(it.key()));
        }
        // Nothing else changed: every object outside the moved ones is where it was, as it was.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QString &path = it.key();
            const bool wentWithAMove = std::any_of(moved.begin(), moved.end(), [&](const auto &m) { return under(path, m.first); })
                || underAny(path, records) || underAny(path, leftFrom) || underAny(path, madeByTheRace);
            if (wentWithAMove || gitsOwnCache(path))
                continue;
            if (after.value(path) != it.value())
                fail(QStringLiteral("changed although not ticked or not cleaned: %1").arg(path));
        }
        // Nothing new appeared but the moved objects in the Trash and their info files, the parts
        // said to be left there and what the last moment made; nothing forbidden is in the
        // Trash, and whatever is new there has its info file.
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const QString &path = it.key();
            if (before.contains(path))
                continue;
            const QString top = path.section(u'/', 0, trashFiles.count(u'/') + 1);
            const bool inFiles = top.startsWith(trashFiles + u'/');
            const bool trashed = inFiles && std::any_of(moved.begin(), moved.end(), [&](const auto &m) {
                return after.value(top).ino == m.second.ino;
            });
            const bool expected = trashed || path.startsWith(trashInfo + u'/') || underAny(path, leftPlaces)
                || underAny(path, madeByTheRace);
            if (!expected)
                fail(QStringLiteral("appeared: %1").arg(path));
            if (inFiles && forbiddenInTrash(path.mid(trashFiles.size())))
                fail(QStringLiteral("went to the Trash although it must never: %1").arg(path));
            if (inFiles && path == top && infoPath(trashInfo, top).isEmpty())
                fail(QStringLiteral("in the Trash without its info file: %1").arg(path));
        }
    }

    QRandomGenerator m_random;
    bool m_mounts;
    RaceReport &m_report;
    quint32 m_seed;
    LastMoment m_lastMoment = LastMoment::none;
    int m_moves = 0;
    QString m_swapped; // the item another folder replaced at the last moment; it went aside as "-away"
    bool m_smallFiles = false;
    QHash<QString, Seen> m_atScan;
    QTemporaryDir m_dir;
    QString m_home;
    QString m_outside;
    Places m_places;
    Places m_now;
};

} // namespace

RaceReport runRace(const RaceOptions &options)
{
    RaceReport report;
    // A file-size limit makes a write fail, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::unique_ptr<OldDisk> disk;
    QString base = QDir::tempPath();
    if (options.mounts) {
        disk = std::make_unique<OldDisk>(qint64(256) * 1024 * 1024);
        if (disk->failure().isEmpty())
            base = disk->mountPoint();
        report.disk = disk->failure().isEmpty() ? QStringLiteral("an ext4 disk with 128-byte inodes")
                                                : base + QStringLiteral(" (no ext4 disk with 128-byte inodes: ") + disk->failure() + u')';
    } else {
        report.disk = base;
    }
    QRandomGenerator seeds(options.seed);
    for (int i = 0; i < options.iterations; ++i) {
        Iteration iteration(seeds.generate(), options.mounts, base, report);
        iteration.run();
        ++report.iterations;
    }
    return report;
}

bool ownMountNamespace(QString *why)
{
    if (::geteuid() != 0) {
        *why = QStringLiteral("mounting needs root");
        return false;
    }
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *why = QStringLiteral("no mount namespace of its own: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace zoradoza::test
