#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstddef>
#include <utility>
#include <variant>

namespace zoradoza {

// A JSON value whose objects keep their members in the order they were written. QJsonObject
// orders members by name, but the history file, the companion's documents and the headless
// commands' output have a fixed order that readers and peers rely on.
class Json
{
public:
    using Member = std::pair<QString, Json>;

    Json() = default; // null
    Json(std::nullptr_t) {}
    Json(bool value) : m_value(value) {}
    Json(int value) : m_value(qint64(value)) {}
    Json(qint64 value) : m_value(value) {}
    Json(double value) : m_value(value) {}
    Json(QString value) : m_value(std::move(value)) {}
    Json(const char16_t *value) : m_value(QString::fromUtf16(value)) {}

    static Json object(QList<Member> members);
    static Json array(QList<Json> elements);

    // Compact: no spaces at all. Indented: four spaces a level and a final newline, as
    // QJsonDocument::Indented writes.
    enum class Format { Compact, Indented };
    QByteArray toJson(Format format = Format::Compact) const;

private:
    struct Object { QList<Member> members; };
    struct Array { QList<Json> elements; };
    void write(QByteArray &out, Format format, int depth) const;

    std::variant<std::nullptr_t, bool, qint64, double, QString, Object, Array> m_value;
};

// `text` as a JSON string literal, quotes included, every control character escaped.
QByteArray jsonString(const QString &text);

// JSON text with DEL and the C1 control characters written as \u escapes, as Qt's writer already
// writes the C0 ones: the same document, with no raw control character left for a terminal to
// obey. (Those characters can only stand inside strings, so every occurrence is one to escape.)
QByteArray escapeControls(QByteArrayView json);

} // namespace zoradoza
