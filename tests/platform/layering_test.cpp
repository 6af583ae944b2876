#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The lines of the logic and screens (app/ outside app/platform/) that match `pattern`, as
// "path:line: text".
QStringList linesOutsidePlatform(const QRegularExpression &pattern)
{
    const QString app = QStringLiteral(ZORADOZA_SOURCE_DIR "/app");
    QStringList found;
    QDirIterator it(app, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(app.size() + 1);
        if (relative.startsWith(u"platform/"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int number = 0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            ++number;
            if (pattern.match(QString::fromUtf8(line)).hasMatch())
                found.append(relative + u':' + QString::number(number) + u": " + QString::fromUtf8(line).trimmed());
        }
    }
    return found;
}

// The host reads the environment and picks the platform once and hands both down: below it only
// the platform layer may look them up.
TEST(Layering, OnlyThePlatformLayerReadsTheEnvironmentOrPicksThePlatform)
{
    static const QRegularExpression environment(QStringLiteral(R"(qgetenv|qEnvironmentVariable|getenv|QDir::homePath|QStandardPaths)"));
    EXPECT_EQ(linesOutsidePlatform(environment), QStringList());
    static const QRegularExpression platform(QStringLiteral(R"(\bhostPlatform\s*\()"));
    EXPECT_EQ(linesOutsidePlatform(platform), QStringList());
}

} // namespace
