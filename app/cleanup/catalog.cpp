#include "app/cleanup/catalog.h"

#include "app/platform/error.h"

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

Error wrongType(QStringView key, QStringView expected)
{
    return Error(QStringLiteral("catalogo: \"") + key + QStringLiteral("\" deve essere ") + expected);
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
        throw wrongType(key, u"una stringa");
    return value.toString();
}

std::optional<QString> optionalString(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isString())
        throw wrongType(key, u"una stringa");
    return value.toString();
}

QStringList stringList(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return {};
    if (!value.isArray())
        throw wrongType(key, u"una lista di stringhe");
    QStringList list;
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString())
            throw wrongType(key, u"una lista di stringhe");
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

void requireInsideHome(const QStringList &patterns, const QString &owner)
{
    for (const QString &pattern : patterns) {
        if (!insideHome(pattern))
            throw Error(QStringLiteral("catalogo: ") + owner + QStringLiteral(" nomina un percorso fuori dalla home: \"")
                        + pattern + u'"');
    }
}

} // namespace

QString modeName(Mode mode)
{
    const auto known = std::find_if(kModes.begin(), kModes.end(), [mode](const auto &row) { return row.second == mode; });
    return known == kModes.end() ? QStringLiteral("other") : QString::fromUtf16(known->first);
}

Entry Entry::fromJson(const QJsonObject &object)
{
    const QString id = requiredString(object, u"id");
    Entry entry;
    entry.name = requiredString(object, u"name");
    entry.after = requiredString(object, u"after");
    const QString mode = requiredString(object, u"mode");
    const auto knownMode = std::find_if(kModes.begin(), kModes.end(),
                                        [&mode](const auto &row) { return mode == QStringView(row.first); });
    entry.mode = knownMode == kModes.end() ? Mode::other : knownMode->second;
    const QString risk = requiredString(object, u"risk");
    const auto known = std::find_if(kRisks.begin(), kRisks.end(),
                                    [&risk](const auto &row) { return risk == QStringView(row.first); });
    if (known == kRisks.end())
        throw Error(QStringLiteral("catalogo: rischio sconosciuto \"") + risk + u'"');
    entry.risk = known->second;
    entry.paths = stringList(object, u"paths");
    requireInsideHome(entry.paths, QStringLiteral("la voce \"") + id + u'"');
    entry.marker = stringList(object, u"marker");
    entry.kind = optionalString(object, u"kind");
    optionalString(object, u"command");
    const QJsonValue each = object.value(u"each");
    if (!absent(each)) {
        if (!each.isBool())
            throw wrongType(u"each", u"true o false");
        entry.each = each.toBool();
    }
    return entry;
}

Catalog Catalog::fromJson(const QJsonObject &object)
{
    Catalog catalog;
    const QJsonValue stale = object.value(u"staleMonths");
    if (!absent(stale)) {
        // Qt keeps an integral number as an integer; parse() has already refused 3.0 by its text.
        const QVariant number = stale.toVariant();
        if (number.typeId() != QMetaType::LongLong)
            throw wrongType(u"staleMonths", u"un numero intero");
        const qint64 months = number.toLongLong();
        if (months < std::numeric_limits<int>::min() || months > std::numeric_limits<int>::max())
            throw wrongType(u"staleMonths", u"un numero intero");
        catalog.staleMonths = int(months);
    }
    catalog.projectRoots = stringList(object, u"projectRoots");
    requireInsideHome(catalog.projectRoots, QStringLiteral("\"projectRoots\""));
    const QJsonValue items = object.value(u"items");
    if (!items.isArray())
        throw wrongType(u"items", u"una lista di voci");
    for (const QJsonValue item : items.toArray()) {
        if (!item.isObject())
            throw wrongType(u"items", u"una lista di oggetti");
        catalog.items.append(Entry::fromJson(item.toObject()));
    }
    return catalog;
}

Catalog Catalog::parse(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw Error(QStringLiteral("catalogo: JSON non valido (") + error.errorString() + u')');
    if (!document.isObject())
        throw Error(QStringLiteral("catalogo: deve essere un oggetto JSON"));
    for (const QByteArray &number : topLevelNumbers(text, u"staleMonths")) {
        if (number.contains('.') || number.contains('e') || number.contains('E'))
            throw wrongType(u"staleMonths", u"un numero intero");
    }
    return fromJson(document.object());
}

Catalog loadCatalog(Platform platform, const QString &file)
{
    registerCatalogs();
    const QString path = !file.isEmpty()      ? file
                         : platform == Platform::Mac ? QStringLiteral(":/zoradoza/catalog.json")
                                                     : QStringLiteral(":/zoradoza/catalog-linux.json");
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("catalogo: non riesco a leggere ") + path + QStringLiteral(" (")
                    + source.errorString() + u')');
    return Catalog::parse(source.readAll());
}

} // namespace zoradoza::cleanup
