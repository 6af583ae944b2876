#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <set>

namespace zoradoza {
namespace {

struct Message
{
    QString context;
    QString source;
    QString type; // "unfinished", "vanished", "obsolete" or empty when finished
    bool numerus = false;
    QStringList translations; // one per plural form
};

QList<Message> readTs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Message> messages;
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            messages.append({.context = context, .numerus = xml.attributes().value(QLatin1String("numerus")) == u"yes"});
        } else if (xml.name() == u"source" && !messages.isEmpty()) {
            messages.last().source = xml.readElementText();
        } else if (xml.name() == u"translation" && !messages.isEmpty()) {
            Message &message = messages.last();
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            // A plural translation holds its forms in numerusform elements, read one by one.
            if (!message.numerus) {
                const QString text = xml.readElementText();
                if (!text.isEmpty())
                    message.translations.append(text);
            }
        } else if (xml.name() == u"numerusform" && !messages.isEmpty()) {
            messages.last().translations.append(xml.readElementText());
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

QString where(const Message &message)
{
    return message.context + u": " + message.source;
}

// The committed translation, refreshed from the sources as they are now with the same lupdate
// run as the update_translations target, in a copy: a text added, changed or removed since the
// last refresh shows up as unfinished or vanished.
class Translation : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString copy = dir.filePath(QStringLiteral("zoradoza_en.ts"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZORADOZA_SOURCE_DIR "/i18n/zoradoza_en.ts"), copy));
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QProcess lupdate;
        lupdate.setWorkingDirectory(QStringLiteral(ZORADOZA_SOURCE_DIR));
        const QStringList options = QString::fromUtf8(ZORADOZA_LUPDATE_OPTIONS).split(u' ', Qt::SkipEmptyParts);
        // Without -no-obsolete, so that a text gone from the sources stays visible as vanished.
        QStringList args = options;
        args.removeAll(QStringLiteral("-no-obsolete"));
        lupdate.start(QStringLiteral(ZORADOZA_LUPDATE), args + QStringList{QStringLiteral("app"), QStringLiteral("host"),
                                                                             QStringLiteral("-ts"), copy});
        ASSERT_TRUE(lupdate.waitForFinished(120000)) << "lupdate did not finish";
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
        s_messages = readTs(copy);
    }
    static void TearDownTestSuite() { s_messages.clear(); }
    static inline QList<Message> s_messages;
};

TEST_F(Translation, EverySourceTextHasAFinishedEnglishTranslation)
{
    ASSERT_GT(s_messages.size(), 100) << "lupdate found too few texts: is it reading the sources?";
    QStringList open;
    for (const Message &message : s_messages) {
        const bool empty = message.translations.isEmpty()
            || std::any_of(message.translations.begin(), message.translations.end(),
                           [](const QString &text) { return text.trimmed().isEmpty(); });
        if (!message.type.isEmpty() || empty)
            open.append((message.type.isEmpty() ? QStringLiteral("empty") : message.type) + u" | " + where(message));
    }
    EXPECT_TRUE(open.isEmpty()) << "refresh i18n/zoradoza_en.ts (cmake --build <build> --target update_translations) "
                                   "and translate:\n"
                                << open.join(u'\n').toStdString();
}

// A translation that loses or invents a placeholder shows the wrong figure or a raw "%2".
TEST_F(Translation, KeepsThePlaceholdersOfItsSource)
{
    ASSERT_FALSE(s_messages.isEmpty());
    static const QRegularExpression placeholder(QStringLiteral("%(n|[1-9])"));
    const auto placeholders = [](const QString &text) {
        std::multiset<QString> found;
        for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
            found.insert(match.captured());
        return found;
    };
    QStringList wrong;
    for (const Message &message : s_messages) {
        for (const QString &translation : message.translations) {
            if (placeholders(translation) != placeholders(message.source))
                wrong.append(where(message) + u" -> " + translation);
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

// The Italian plural forms, refreshed from the sources like the English translation: a text
// counted with %n added since the last refresh shows up unfinished.
TEST(ItalianPlurals, EveryCountedTextHasBothItalianForms)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("zoradoza_it.ts"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORADOZA_SOURCE_DIR "/i18n/zoradoza_it.ts"), copy));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(ZORADOZA_SOURCE_DIR));
    QStringList args = QString::fromUtf8(ZORADOZA_LUPDATE_PLURAL_OPTIONS).split(u' ', Qt::SkipEmptyParts);
    args.removeAll(QStringLiteral("-no-obsolete"));
    lupdate.start(QStringLiteral(ZORADOZA_LUPDATE), args + QStringList{QStringLiteral("app"), QStringLiteral("host"),
                                                                         QStringLiteral("-ts"), copy});
    ASSERT_TRUE(lupdate.waitForFinished(120000)) << "lupdate did not finish";
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    const QList<Message> messages = readTs(copy);
    ASSERT_GT(messages.size(), 5) << "lupdate found too few counted texts: is it reading the sources?";
    QStringList open;
    for (const Message &message : messages) {
        const bool complete = message.numerus && message.translations.size() == 2
            && std::none_of(message.translations.begin(), message.translations.end(),
                            [](const QString &text) { return text.trimmed().isEmpty(); });
        if (!message.type.isEmpty() || !complete)
            open.append((message.type.isEmpty() ? QStringLiteral("incomplete") : message.type) + u" | " + where(message));
    }
    EXPECT_TRUE(open.isEmpty()) << "refresh i18n/zoradoza_it.ts (cmake --build <build> --target update_translations) "
                                   "and write the singular and the plural:\n"
                                << open.join(u'\n').toStdString();
}

// The embedded Italian forms: one of a thing is singular, every other count plural.
TEST(ItalianPlurals, NumbersAgreeWithWhatTheyCount)
{
    QTranslator plurals;
    ASSERT_TRUE(plurals.load(QStringLiteral(":/i18n/zoradoza_it")));
    QCoreApplication::installTranslator(&plurals);
    const struct
    {
        const char *context;
        const char *source;
        int count;
        QString expected;
    } rows[] = {
        {"zoradoza::AppActions",
         "Verranno chiusi %n processi, compresi quelli avviati da questa app. Il lavoro non salvato potrebbe andare perso.", 1,
         u"Verrà chiuso 1 processo. Il lavoro non salvato potrebbe andare perso."_qs},
        {"zoradoza::AppActions",
         "Verranno chiusi %n processi, compresi quelli avviati da questa app. Il lavoro non salvato potrebbe andare perso.", 2,
         u"Verranno chiusi 2 processi, compresi quelli avviati da questa app. Il lavoro non salvato potrebbe andare perso."_qs},
        {"AppRow", "%n processi", 1, u"1 processo"_qs},
        {"AppRow", "%n processi", 0, u"0 processi"_qs},
        {"AppRow", "%n processi", 11, u"11 processi"_qs},
        {"Format", "%n minuti", 1, u"1 minuto"_qs},
        {"Format", "%n ore", 21, u"21 ore"_qs},
        {"Findings", "%n simulatori", 1, u"1 simulatore"_qs},
    };
    for (const auto &row : rows)
        EXPECT_EQ(QCoreApplication::translate(row.context, row.source, nullptr, row.count), row.expected) << row.source;
    QCoreApplication::removeTranslator(&plurals);
}

} // namespace
} // namespace zoradoza
