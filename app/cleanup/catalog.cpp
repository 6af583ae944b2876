#include "app/cleanup/catalog.h"

#include "app/platform/error.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <utility>

// Registers the packaged catalogs. Called from loadCatalog so the linker keeps them when the
// core is linked as a static library.
static void registerCatalogs()
{
    Q_INIT_RESOURCE(cleanup);
}

namespace zoradoza::cleanup {

namespace {

// The folders a path in the catalog may start from: the home folder and the XDG base folders.
constexpr std::array kPathStarts{u"~", u"$XDG_DATA_HOME", u"$XDG_CACHE_HOME", u"$XDG_CONFIG_HOME", u"$XDG_STATE_HOME"};

constexpr std::array<std::pair<char16_t const *, Mode>, 7> kModes{{
    {u"projects", Mode::projects},
    {u"worktrees", Mode::worktrees},
    {u"trash", Mode::trash},
    {u"report", Mode::report},
    {u"simctl", Mode::simctl},
    {u"simruntime", Mode::simruntime},
    {u"docker", Mode::docker},
}};

constexpr std::array<std::pair<char16_t const *, Risk>, 3> kRisks{{
    {u"green", Risk::green},
    {u"yellow", Risk::yellow},
    {u"red", Risk::red},
}};

// What a catalog's key must hold, as its error names it.
enum class Expected { string, text, stringList, boolean, integer, entries, objects };

QString expectedText(Expected expected)
{
    switch (expected) {
    case Expected::string:
        return QCoreApplication::translate("Catalog", "una stringa");
    case Expected::text:
        return QCoreApplication::translate("Catalog", "una stringa o un oggetto di stringhe per lingua");
    case Expected::stringList:
        return QCoreApplication::translate("Catalog", "una lista di stringhe");
    case Expected::boolean:
        return QCoreApplication::translate("Catalog", "true o false");
    case Expected::integer:
        return QCoreApplication::translate("Catalog", "un numero intero");
    case Expected::entries:
        return QCoreApplication::translate("Catalog", "una lista di voci");
    case Expected::objects:
        return QCoreApplication::translate("Catalog", "una lista di oggetti");
    }
    return {};
}

Error wrongType(QStringView key, Expected expected)
{
    return Error(QCoreApplication::translate("Catalog", "catalogo: \"%1\" deve essere %2").arg(key, expectedText(expected)));
}

// A value counts as absent when the key is missing or null.
bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

QString requiredString(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw wrongType(key, Expected::string);
    return value.toString();
}

// A text shown to the user: one string, the form of catalogs written in one language, or an
// object of strings by language code ({"it": "Cache di npm", "en": "npm cache"}). The text of
// `language` is taken, else the Italian one, the program's own, else the first one written.
QString shownText(const QJsonObject &object, QStringView key, Language language)
{
    const QJsonValue value = object.value(key);
    if (value.isString())
        return value.toString();
    const QJsonObject texts = value.toObject();
    if (!value.isObject() || texts.isEmpty()
        || std::any_of(texts.begin(), texts.end(), [](const QJsonValue &text) { return !text.isString(); }))
        throw wrongType(key, Expected::text);
    for (const QString &code : {languageCode(language), languageCode(Language::Italian)}) {
        if (texts.contains(code))
            return texts.value(code).toString();
    }
    return texts.begin()->toString();
}

std::optional<QString> optionalString(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isString())
        throw wrongType(key, Expected::string);
    return value.toString();
}

QStringList stringList(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return {};
    if (!value.isArray())
        throw wrongType(key, Expected::stringList);
    QStringList list;
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString())
            throw wrongType(key, Expected::stringList);
        list.append(element.toString());
    }
    return list;
}

// The number tokens written for the top-level key `key` of a JSON text that already parsed.
// Qt stores 3.0 like 3, so only the text tells an integer from a number with a fraction.
QList<QByteArray> topLevelNumbers(const QByteArray &text, QStringView key)
{
    QList<QByteArray> numbers;
    int depth = 0;
    bool keyMatched = false;
    bool afterColon = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const qsizetype start = i;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\')
                    ++i;
            }
            if (depth == 1 && !afterColon) {
                const QJsonDocument decoded = QJsonDocument::fromJson('[' + text.mid(start, i - start + 1) + ']');
                keyMatched = decoded.array().at(0).toString() == key;
            }
            afterColon = false;
        } else if (c == '{' || c == '[') {
            ++depth;
            afterColon = false;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ':' && depth == 1) {
            afterColon = true;
        } else if (c == ',') {
            keyMatched = afterColon = false;
        } else if (depth == 1 && afterColon && keyMatched && (c == '-' || (c >= '0' && c <= '9'))) {
            qsizetype end = i;
            while (end < text.size() && QByteArrayView("+-.eE0123456789").contains(text[end]))
                ++end;
            numbers.append(text.mid(i, end - i));
            i = end - 1;
            afterColon = false;
        }
    }
    return numbers;
}

// A catalog names only places inside the user's own folders: a path starts at "~" or an XDG
// base folder and never climbs out with "..".
bool insideHome(const QString &pattern)
{
    for (const char16_t *start : kPathStarts) {
        const QStringView from(start);
        if (pattern == from)
            return true;
        if (!pattern.startsWith(from + u'/'))
            continue;
        const QStringList pieces = pattern.mid(from.size() + 1).split(u'/');
        return std::none_of(pieces.begin(), pieces.end(),
                            [](const QString &piece) { return piece.isEmpty() || piece == u"." || piece == u".."; });
    }
    return false;
}

// `owner` is what names the patterns: an entry's id, or none for "projectRoots".
void requireInsideHome(const QStringList &patterns, const std::optional<QString> &owner)
{
    for (const QString &pattern : patterns) {
        if (insideHome(pattern))
            continue;
        throw Error(owner ? QCoreApplication::translate("Catalog", "catalogo: la voce \"%1\" nomina un percorso fuori dalla "
                                                                   "home: \"%2\"")
                                .arg(*owner, pattern)
                          : QCoreApplication::translate("Catalog", "catalogo: \"projectRoots\" nomina un percorso fuori dalla "
                                                                   "home: \"%1\"")
                                .arg(pattern));
    }
}

} // namespace

QString modeName(Mode mode)
{
    const auto known = std::find_if(kModes.begin(), kModes.end(), [mode](const auto &row) { return row.second == mode; });
    return known == kModes.end() ? QStringLiteral("other") : QString::fromUtf16(known->first);
}

Entry Entry::fromJson(const QJsonObject &object, Language language)
{
    const QString id = requiredString(object, u"id");
    Entry entry;
    entry.name = shownText(object, u"name", language);
    entry.after = shownText(object, u"after", language);
    const QString mode = requiredString(object, u"mode");
    const auto knownMode = std::find_if(kModes.begin(), kModes.end(),
                                        [&mode](const auto &row) { return mode == QStringView(row.first); });
    entry.mode = knownMode == kModes.end() ? Mode::other : knownMode->second;
    const QString risk = requiredString(object, u"risk");
    const auto known = std::find_if(kRisks.begin(), kRisks.end(),
                                    [&risk](const auto &row) { return risk == QStringView(row.first); });
    if (known == kRisks.end())
        throw Error(QCoreApplication::translate("Catalog", "catalogo: rischio sconosciuto \"%1\"").arg(risk));
    entry.risk = known->second;
    entry.paths = stringList(object, u"paths");
    requireInsideHome(entry.paths, id);
    entry.marker = stringList(object, u"marker");
    entry.kind = optionalString(object, u"kind");
    optionalString(object, u"command");
    const QJsonValue each = object.value(u"each");
    if (!absent(each)) {
        if (!each.isBool())
            throw wrongType(u"each", Expected::boolean);
        entry.each = each.toBool();
    }
    return entry;
}

Catalog Catalog::fromJson(const QJsonObject &object, Language language)
{
    Catalog catalog;
    const QJsonValue stale = object.value(u"staleMonths");
    if (!absent(stale)) {
        // Qt keeps an integral number as an integer; parse() has already refused 3.0 by its text.
        const QVariant number = stale.toVariant();
        if (number.typeId() != QMetaType::LongLong)
            throw wrongType(u"staleMonths", Expected::integer);
        const qint64 months = number.toLongLong();
        if (months < std::numeric_limits<int>::min() || months > std::numeric_limits<int>::max())
            throw wrongType(u"staleMonths", Expected::integer);
        catalog.staleMonths = int(months);
    }
    catalog.projectRoots = stringList(object, u"projectRoots");
    requireInsideHome(catalog.projectRoots, std::nullopt);
    const QJsonValue items = object.value(u"items");
    if (!items.isArray())
        throw wrongType(u"items", Expected::entries);
    for (const QJsonValue item : items.toArray()) {
        if (!item.isObject())
            throw wrongType(u"items", Expected::objects);
        catalog.items.append(Entry::fromJson(item.toObject(), language));
    }
    return catalog;
}

Catalog Catalog::parse(const QByteArray &text, Language language)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw Error(QCoreApplication::translate("Catalog", "catalogo: JSON non valido (%1)").arg(error.errorString()));
    if (!document.isObject())
        throw Error(QCoreApplication::translate("Catalog", "catalogo: deve essere un oggetto JSON"));
    for (const QByteArray &number : topLevelNumbers(text, u"staleMonths")) {
        if (number.contains('.') || number.contains('e') || number.contains('E'))
            throw wrongType(u"staleMonths", Expected::integer);
    }
    return fromJson(document.object(), language);
}

Catalog loadCatalog(Platform platform, const QString &file)
{
    registerCatalogs();
    const QString path = !file.isEmpty()      ? file
                         : platform == Platform::Mac ? QStringLiteral(":/zoradoza/catalog.json")
                                                     : QStringLiteral(":/zoradoza/catalog-linux.json");
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("Catalog", "catalogo: non riesco a leggere %1 (%2)").arg(path, source.errorString()));
    return Catalog::parse(source.readAll());
}

} // namespace zoradoza::cleanup
