#include "tests/cleanup/race/race.h"

#include "app/cleanup/clean.h"
#include "app/cleanup/scan.h"
#include "tests/support/async.h"
#include "tests/support/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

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
    qint64 size = 0;
    QByteArray content; // a file's hash, a link's target
    bool operator==(const Seen &) const = default;
};

using Snapshot = QHash<QString, Seen>;

Seen seen(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    Seen object{quint64(st.st_dev), quint64(st.st_ino), quint32(st.st_mode & S_IFMT), 0, {}};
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

class Iteration
{
public:
    Iteration(quint32 seed, bool mounts, RaceReport &report)
        : m_random(seed)
        , m_mounts(mounts)
        , m_report(report)
        , m_seed(seed)
    {
    }

    ~Iteration()
    {
        for (auto it = m_mounted.crbegin(); it != m_mounted.crend(); ++it)
            ::umount2(QFile::encodeName(*it).constData(), MNT_DETACH);
        ::chmod(QFile::encodeName(m_places.trash + QStringLiteral("/info")).constData(), 0700);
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
        const int changes = int(m_random.bounded(4));
        for (int i = 0; i < changes && !ticked.isEmpty(); ++i)
            change(ticked[m_random.bounded(int(ticked.size()))]);
        const Snapshot before = snapshot(m_dir.path());

        const cleanup::CleanOptions clean{.places = m_places, .reread = [now = m_now] { return now; }, .runner = Runner()};
        const QList<Untouched> untouched = await(cleanup::clean(ticked, clean), 60000);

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
            // The pictures folder re-pointed into the item.
            [&] {
                fill(path + QStringLiteral("/Foto"));
                m_now.pictures = path + QStringLiteral("/Foto");
            },
            // New work: a file in the project, an untracked file in the worktree.
            [&] { writeFile(parent + QStringLiteral("/src/today.js"), "work"); },
            [&] { writeFile(path + QStringLiteral("/notes.txt"), "mine"); },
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
            };
        }
        const int pick = int(m_random.bounded(int(changes.size() + mounts.size())));
        if (pick < changes.size())
            changes[pick]();
        else
            mounts[pick - changes.size()]();
    }

    void mount(const QString &source, const QString &where, const char *type, unsigned long flags)
    {
        if (!QFileInfo(where).isDir() && !QDir().mkpath(where))
            return;
        if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(where).constData(), type, flags, nullptr) != 0)
            return;
        m_mounted.append(where);
        if (type)
            writeFile(where + QStringLiteral("/mounted-data"), "on another volume");
    }

    void fail(const QString &what)
    {
        m_report.failures.append(QStringLiteral("seed %1: ").arg(m_seed) + what);
    }

    void check(const QList<Candidate> &ticked, const QList<Untouched> &untouched, const Snapshot &before,
               const Snapshot &after)
    {
        QList<const Candidate *> cleaned;
        for (const Candidate &candidate : ticked) {
            const bool left = std::any_of(untouched.begin(), untouched.end(),
                                          [&](const Untouched &u) { return u.candidate.label == candidate.label; });
            if (!left)
                cleaned.append(&candidate);
        }
        m_report.cleaned += int(cleaned.size());
        m_report.untouched += int(untouched.size());

        // The objects the reported successes moved, and where they were; a moved worktree's own
        // record in its repository goes with it.
        QList<std::pair<QString, FileId>> moved;
        QStringList records;
        for (const Candidate *candidate : cleaned) {
            for (qsizetype i = 0; i < candidate->paths.size(); ++i)
                moved.append({candidate->paths[i], candidate->seen.value(i).value(candidate->seen.value(i).size() - 1)});
            if (candidate->mode() == cleanup::Mode::worktrees)
                records.append(at(QStringLiteral("code/repo/.git/worktrees/")) + candidate->paths.first().section(u'/', -1));
        }
        const QString trashFiles = m_home + QStringLiteral("/.local/share/Trash/files");
        const QString trashInfo = m_home + QStringLiteral("/.local/share/Trash/info");
        // Every success is true: the object the scan saw is in the Trash and no longer where it was.
        for (const auto &[path, id] : moved) {
            const bool inTrash = std::any_of(after.begin(), after.end(), [&](const Seen &object) {
                return object.dev == id.dev && object.ino == id.ino;
            }) && std::any_of(after.keyBegin(), after.keyEnd(), [&](const QString &p) {
                const Seen &object = after.value(p);
                return object.ino == id.ino && p.startsWith(trashFiles + u'/') && p.count(u'/') == trashFiles.count(u'/') + 1;
            });
            if (!inTrash)
                fail(QStringLiteral("reported as cleaned, but the object seen at %1 is not in the Trash").arg(path));
        }
        // Nothing else changed: every object outside the moved ones is where it was, as it was.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QString &path = it.key();
            const bool wentWithAMove = std::any_of(moved.begin(), moved.end(), [&](const auto &m) { return under(path, m.first); })
                || std::any_of(records.begin(), records.end(), [&](const QString &record) { return under(path, record); });
            if (wentWithAMove || gitsOwnCache(path))
                continue;
            if (after.value(path) != it.value())
                fail(QStringLiteral("changed although not ticked or not cleaned: %1").arg(path));
        }
        // Nothing new appeared but the moved objects in the Trash and their info files.
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const QString &path = it.key();
            if (before.contains(path))
                continue;
            const bool trashed = std::any_of(moved.begin(), moved.end(), [&](const auto &m) {
                const QString top = path.section(u'/', 0, trashFiles.count(u'/') + 1);
                return after.value(top).ino == m.second.ino && top.startsWith(trashFiles + u'/');
            });
            if (!trashed && !path.startsWith(trashInfo + u'/'))
                fail(QStringLiteral("appeared: %1").arg(path));
        }
    }

    QRandomGenerator m_random;
    bool m_mounts;
    RaceReport &m_report;
    quint32 m_seed;
    QTemporaryDir m_dir;
    QString m_home;
    QString m_outside;
    Places m_places;
    Places m_now;
    QStringList m_mounted;
};

} // namespace

RaceReport runRace(const RaceOptions &options)
{
    RaceReport report;
    QRandomGenerator seeds(options.seed);
    for (int i = 0; i < options.iterations; ++i) {
        Iteration iteration(seeds.generate(), options.mounts, report);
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
