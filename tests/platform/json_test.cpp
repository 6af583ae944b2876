#include "app/platform/json.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

TEST(Json, MembersKeepTheirOrder)
{
    const Json json = Json::object({{u"zeta"_qs, 1}, {u"alpha"_qs, Json::array({true, nullptr, u"x"_qs})}});
    EXPECT_EQ(json.toJson(), R"({"zeta":1,"alpha":[true,null,"x"]})");
}

TEST(Json, ScalarsAreWrittenAsQtWritesThem)
{
    struct Row
    {
        Json value;
        QByteArray expected;
    };
    const Row rows[] = {
        {Json(qint64(9007199254740993)), "9007199254740993"},
        {Json(0.5), "0.5"},
        {Json(-3), "-3"},
        {Json(u"a\"b\\c\n\u00e8"_qs), "\"a\\\"b\\\\c\\n\xc3\xa8\""},
        // No control character is left raw for a terminal: DEL and C1 escaped like C0.
        {Json(u"\x1b]0;x\x07\x7f\u009b\u00a0"_qs), "\"\\u001b]0;x\\u0007\\u007f\\u009b\xc2\xa0\""},
        {Json(), "null"},
        {Json(false), "false"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.value.toJson(), row.expected);
}

TEST(Json, EscapedControlsParseBackToTheSameText)
{
    const QString text = u"\x7f\u0080\u009f\u00a0\u00c2"_qs;
    const QByteArray json = escapeControls(QJsonDocument(QJsonObject{{u"t"_qs, text}}).toJson());
    EXPECT_FALSE(json.contains('\x7f'));
    EXPECT_EQ(QJsonDocument::fromJson(json).object().value(u"t").toString(), text);
}

TEST(Json, IndentedMatchesQtsLayoutAndParsesBack)
{
    const Json json = Json::object({{u"a"_qs, Json::array({1, 2})}, {u"b"_qs, Json::object({})},
                                    {u"c"_qs, Json::array({})}});
    const QByteArray text = json.toJson(Json::Format::Indented);
    EXPECT_EQ(text, "{\n    \"a\": [\n        1,\n        2\n    ],\n    \"b\": {},\n    \"c\": []\n}\n");
    QJsonParseError error;
    QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
}

} // namespace
} // namespace zoradoza
