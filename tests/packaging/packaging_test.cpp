#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString id = QStringLiteral(ZORADOZA_APP_ID);

struct Finished
{
    int status = -1;
    QByteArray out;
};

Finished run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {.out = "did not end in a minute"};
    }
    return {.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, .out = process.readAll()};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// This build installed once, as a package build installs it, into a temporary prefix that every
// test of the suite reads.
class Installed : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        prefix = std::make_unique<QTemporaryDir>();
        install = run(QStringLiteral(ZORADOZA_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(ZORADOZA_BINARY_DIR), QStringLiteral("--prefix"), prefix->path()});
    }
    static void TearDownTestSuite() { prefix.reset(); }

    void SetUp() override { ASSERT_EQ(install.status, 0) << install.out.toStdString(); }

    static QString path(const QString &relative) { return prefix->path() + u'/' + relative; }
    // The one installed file whose path ends in `suffix`.
    static QString find(const QString &suffix)
    {
        QDirIterator files(prefix->path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            if (file.endsWith(suffix))
                return file;
        }
        return QString();
    }

    static inline std::unique_ptr<QTemporaryDir> prefix;
    static inline Finished install;
};

TEST_F(Installed, TheProgramRunsFromThePrefixWithItsOwnLibrary)
{
    const QString program = path(QStringLiteral("bin/zoradoza"));
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    // The app library sits in a folder of the program's own, never among the system's libraries.
    const QString library = find(QStringLiteral("/zoradoza/libApp.so"));
    ASSERT_FALSE(library.isEmpty());
    EXPECT_TRUE(library.startsWith(path(QStringLiteral("lib/"))) || library.startsWith(path(QStringLiteral("lib64/")))) << library.toStdString();
    // Run from the prefix, away from the build tree: it finds its library by its relative path.
    const Finished help = run(program, {QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("start-at-login")) << help.out.toStdString();
}

// What `readelf` says of an ELF file: the folders its library search path names (an empty
// entry stays one), and whether its relocations are bound at start and then made read-only.
struct Elf
{
    QStringList searchPath;
    bool bindNow = false;
    bool relro = false;
};

Elf readElf(const QString &file)
{
    const QString dynamic = QString::fromUtf8(run(QStringLiteral("readelf"), {QStringLiteral("-dW"), file}).out);
    const QString headers = QString::fromUtf8(run(QStringLiteral("readelf"), {QStringLiteral("-lW"), file}).out);
    static const QRegularExpression searchPath(QStringLiteral("\\((?:RUNPATH|RPATH)\\).*\\[(.*)\\]"));
    static const QRegularExpression now(QStringLiteral("\\(FLAGS(?:_1)?\\).*\\b(?:BIND_NOW|NOW)\\b"));
    Elf elf;
    if (const QRegularExpressionMatch match = searchPath.match(dynamic); match.hasMatch())
        elf.searchPath = match.captured(1).split(u':');
    elf.bindNow = now.match(dynamic).hasMatch();
    elf.relro = headers.contains(QStringLiteral("GNU_RELRO"));
    return elf;
}

// The loader reads an empty entry of a search path, or a relative one, as the current folder:
// a program run from a shared folder would load whatever library another user left there.
TEST_F(Installed, TheProgramLoadsLibrariesOnlyFromItsOwnFolders)
{
    if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty())
        GTEST_SKIP() << "readelf is not installed (Debian package binutils)";
    // The build tree is laid out as the prefix: the library is where the installed one is.
    const QString builtLibrary = QStringLiteral(ZORADOZA_BINARY_DIR "/") + find(QStringLiteral("/zoradoza/libApp.so")).mid(prefix->path().size() + 1);
    ASSERT_TRUE(QFileInfo::exists(builtLibrary)) << builtLibrary.toStdString();
    for (const QString &file : {QStringLiteral(ZORADOZA_BINARY), builtLibrary, path(QStringLiteral("bin/zoradoza")), find(QStringLiteral("/zoradoza/libApp.so"))}) {
        const Elf elf = readElf(file);
        for (const QString &entry : elf.searchPath)
            EXPECT_TRUE(entry.startsWith(QStringLiteral("$ORIGIN/")) || entry.startsWith(u'/'))
                << file.toStdString() << ": search path entry \"" << entry.toStdString() << "\" is the current folder";
        EXPECT_TRUE(elf.bindNow) << file.toStdString() << " binds its symbols lazily";
        EXPECT_TRUE(elf.relro) << file.toStdString() << " keeps its relocations writable";
    }
    EXPECT_EQ(readElf(QStringLiteral(ZORADOZA_BINARY)).searchPath, readElf(path(QStringLiteral("bin/zoradoza"))).searchPath)
        << "built and installed, the program searches the same folders of its own";

    // Run from a folder where someone left a "libQt6Core.so.6" (here another library under that
    // name, which would fail the start): the program's own Qt is loaded.
    QTemporaryDir shared;
    ASSERT_TRUE(QFile::copy(builtLibrary, shared.filePath(QStringLiteral("libQt6Core.so.6"))));
    QProcess program;
    program.setWorkingDirectory(shared.path());
    program.start(QStringLiteral(ZORADOZA_BINARY), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

TEST_F(Installed, DesktopEntryPassesTheValidatorAndNamesTheInstalledFiles)
{
    const QString entry = path(QStringLiteral("share/applications/") + id + QStringLiteral(".desktop"));
    ASSERT_TRUE(QFileInfo::exists(entry));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils, installed by scripts/setup.sh)";
    const Finished check = run(validator, {entry});
    EXPECT_EQ(check.status, 0) << check.out.toStdString();
    EXPECT_TRUE(check.out.isEmpty()) << check.out.toStdString();
    const QByteArray text = readAll(entry);
    EXPECT_TRUE(text.contains("\nExec=zoradoza\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QByteArray("\nIcon=" + id.toUtf8() + '\n'))) << text.toStdString();
}

TEST_F(Installed, MetainfoPassesAppstreamAndMatchesTheEntryAndVersion)
{
    const QString metainfo = path(QStringLiteral("share/metainfo/") + id + QStringLiteral(".metainfo.xml"));
    ASSERT_TRUE(QFileInfo::exists(metainfo));
    const QByteArray text = readAll(metainfo);
    EXPECT_TRUE(text.contains(QByteArray("<id>" + id.toUtf8() + "</id>")));
    EXPECT_TRUE(text.contains(QByteArray("<launchable type=\"desktop-id\">" + id.toUtf8() + ".desktop</launchable>")));
    EXPECT_TRUE(text.contains("<release version=\"" ZORADOZA_VERSION "\" date=\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("<screenshot type=\"default\">"));
    EXPECT_FALSE(text.contains('@')) << "a placeholder was left unfilled";
    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    if (appstream.isEmpty())
        GTEST_SKIP() << "appstreamcli is not installed (Debian package appstream, installed by scripts/setup.sh)";
    const Finished check = run(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    EXPECT_EQ(check.status, 0) << check.out.toStdString();
}

TEST_F(Installed, HicolorIconsScalableAndEverySize)
{
    const QString svg = path(QStringLiteral("share/icons/hicolor/scalable/apps/") + id + QStringLiteral(".svg"));
    EXPECT_EQ(readAll(svg), readAll(QStringLiteral(ZORADOZA_SOURCE_DIR "/host/zoradoza.svg")));
    const QStringList sizes = QStringLiteral(ZORADOZA_ICON_SIZES).split(u',');
    ASSERT_GE(sizes.size(), 2);
    EXPECT_EQ(sizes.first(), u"16");
    EXPECT_EQ(sizes.last(), u"256");
    for (const QString &size : sizes) {
        const QString file = path(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + id + QStringLiteral(".png"));
        const QImage image(file, "PNG");
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        EXPECT_EQ(image.size(), QSize(size.toInt(), size.toInt())) << file.toStdString();
        // The dark tile fills the middle; the corners are rounded off.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 2).alpha(), 255) << file.toStdString();
        EXPECT_LT(image.pixelColor(0, 0).alpha(), 128) << file.toStdString();
    }
}

TEST_F(Installed, ManualPageIsInstalledCompressed)
{
    const QString page = path(QStringLiteral("share/man/man1/zoradoza.1.gz"));
    ASSERT_TRUE(QFileInfo::exists(page));
    const Finished unpacked = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), page});
    ASSERT_EQ(unpacked.status, 0);
    EXPECT_EQ(unpacked.out, readAll(QStringLiteral(ZORADOZA_SOURCE_DIR "/packaging/zoradoza.1")));
}

// The manual page documents every option and every command the program's --help lists, so a
// new one cannot be left out of it.
TEST(ManualPage, DocumentsEveryOptionAndCommandOfTheHelp)
{
    const Finished help = run(QStringLiteral(ZORADOZA_BINARY), {QStringLiteral("--help")});
    ASSERT_EQ(help.status, 0) << help.out.toStdString();
    // In the page's source "\-" is a hyphen.
    const QString page = QString::fromUtf8(readAll(QStringLiteral(ZORADOZA_SOURCE_DIR "/packaging/zoradoza.1"))).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    ASSERT_FALSE(page.isEmpty());

    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    QSet<QString> options;
    for (const QRegularExpressionMatch &match : option.globalMatch(QString::fromUtf8(help.out)))
        options.insert(match.captured());
    EXPECT_GE(options.size(), 10);
    for (const QString &name : options) {
        static const QRegularExpression documented(QStringLiteral("^\\.(B|BI|BR|TP)\\b.*"));
        bool found = false;
        for (const QString &line : page.split(u'\n'))
            found = found || (documented.match(line).hasMatch() && line.contains(name));
        EXPECT_TRUE(found) << "option " << name.toStdString() << " is not documented";
    }

    // The commands are the first block of indented lines: "  name [arguments]   description".
    const QStringList lines = QString::fromUtf8(help.out).split(u'\n');
    QStringList commands;
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("  ")) && !line.trimmed().startsWith(u'-'))
            commands.append(line.trimmed().section(u' ', 0, 0));
        else if (!commands.isEmpty())
            break;
    }
    ASSERT_GE(commands.size(), 6) << help.out.toStdString();
    for (const QString &command : commands) {
        const bool found = page.contains(QStringLiteral("\n.B ") + command + u'\n') || page.contains(QStringLiteral("\n.BR ") + command + u' ');
        EXPECT_TRUE(found) << "command " << command.toStdString() << " has no paragraph";
    }
}

// The macOS bundle's property list, filled in by CMake on every system: well-formed, and naming
// the bundle, its id, version, minimum system and why it reads the user's folders.
TEST(InfoPlist, FilledInAndWellFormed)
{
    QFile file(QStringLiteral(ZORADOZA_BINARY_DIR "/packaging/Info.plist"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QHash<QString, QString> values;
    QString key;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"key")
            key = xml.readElementText();
        else if (xml.name() == u"string" && !key.isEmpty())
            values.insert(std::exchange(key, QString()), xml.readElementText());
        else if (xml.name() == u"true" || xml.name() == u"false")
            values.insert(std::exchange(key, QString()), xml.name().toString());
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(values.value(QStringLiteral("CFBundleName")), u"Zoradoza");
    EXPECT_EQ(values.value(QStringLiteral("CFBundleExecutable")), u"Zoradoza");
    EXPECT_EQ(values.value(QStringLiteral("CFBundleIdentifier")), id);
    EXPECT_EQ(values.value(QStringLiteral("CFBundleShortVersionString")), QStringLiteral(ZORADOZA_VERSION));
    EXPECT_EQ(values.value(QStringLiteral("CFBundleVersion")), QStringLiteral(ZORADOZA_VERSION));
    EXPECT_EQ(values.value(QStringLiteral("LSMinimumSystemVersion")), u"12.0");
    for (const char *usage : {"NSDesktopFolderUsageDescription", "NSDocumentsFolderUsageDescription", "NSDownloadsFolderUsageDescription"})
        EXPECT_FALSE(values.value(QLatin1String(usage)).isEmpty()) << usage;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        EXPECT_FALSE(it.value().contains(u'@')) << it.key().toStdString() << " was left unfilled";
}

} // namespace
