#include "app/platform/json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zoradoza {

namespace {

// A scalar written by Qt's own writer, so escaping and number forms are QJsonDocument's.
QByteArray scalar(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

void indent(QByteArray &out, int depth)
{
    out += '\n';
    out += QByteArray(4 * depth, ' ');
}

} // namespace

QByteArray jsonString(const QString &text)
{
    return escapeControls(scalar(QJsonValue(text)));
}

QByteArray escapeControls(QByteArrayView json)
{
    static constexpr char hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(json.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json[i]);
        // U+0080 to U+009F are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
        const bool c1 = byte == 0xC2 && i + 1 < json.size() && (static_cast<unsigned char>(json[i + 1]) & 0xE0) == 0x80;
        if (byte != 0x7F && !c1) {
            out += json[i];
            continue;
        }
        const unsigned code = c1 ? static_cast<unsigned char>(json[++i]) : byte;
        out += "\\u00";
        out += hex[code >> 4];
        out += hex[code & 0xF];
    }
    return out;
}

Json Json::object(QList<Member> members)
{
    Json json;
    json.m_value = Object{std::move(members)};
    return json;
}

Json Json::array(QList<Json> elements)
{
    Json json;
    json.m_value = Array{std::move(elements)};
    return json;
}

QByteArray Json::toJson(Format format) const
{
    QByteArray out;
    write(out, format, 0);
    if (format == Format::Indented)
        out += '\n';
    return out;
}

void Json::write(QByteArray &out, Format format, int depth) const
{
    const bool indented = format == Format::Indented;
    if (const auto *object = std::get_if<Object>(&m_value)) {
        out += '{';
        for (qsizetype i = 0; i < object->members.size(); ++i) {
            if (i > 0)
                out += ',';
            if (indented)
                indent(out, depth + 1);
            out += jsonString(object->members[i].first);
            out += indented ? ": " : ":";
            object->members[i].second.write(out, format, depth + 1);
        }
        if (indented && !object->members.isEmpty())
            indent(out, depth);
        out += '}';
    } else if (const auto *array = std::get_if<Array>(&m_value)) {
        out += '[';
        for (qsizetype i = 0; i < array->elements.size(); ++i) {
            if (i > 0)
                out += ',';
            if (indented)
                indent(out, depth + 1);
            array->elements[i].write(out, format, depth + 1);
        }
        if (indented && !array->elements.isEmpty())
            indent(out, depth);
        out += ']';
    } else if (const auto *text = std::get_if<QString>(&m_value)) {
        out += jsonString(*text);
    } else if (const auto *integer = std::get_if<qint64>(&m_value)) {
        out += QByteArray::number(*integer);
    } else if (const auto *number = std::get_if<double>(&m_value)) {
        out += scalar(QJsonValue(*number));
    } else if (const auto *flag = std::get_if<bool>(&m_value)) {
        out += *flag ? "true" : "false";
    } else {
        out += "null";
    }
}

} // namespace zoradoza
