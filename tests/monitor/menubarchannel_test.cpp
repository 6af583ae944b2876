#include "app/monitor/menubarchannel.h"

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

TEST(MenuBarChannel, UpdateSendsSeverityTitleAndLinesToTheHost)
{
    QString method;
    QVariant arguments;
    MethodChannel::setHandler(menuBarChannel.toString(), [&](const QString &m, const QVariant &a) {
        method = m;
        arguments = a;
        return QVariant();
    });
    updateMenuBar(Severity::warn, QStringLiteral("Il processore è sovraccarico"), {QStringLiteral("Xcode · 4,0 GB")});
    // The handler writes to this test's local variables, so it is removed before they go out of
    // scope, and before the call made without a host below.
    MethodChannel::setHandler(menuBarChannel.toString(), nullptr);

    EXPECT_EQ(method, QStringLiteral("update"));
    const QVariantMap map = arguments.toMap();
    EXPECT_EQ(map.value(QStringLiteral("severity")), QVariant(1));
    EXPECT_EQ(map.value(QStringLiteral("title")).toString(), QStringLiteral("Il processore è sovraccarico"));
    EXPECT_EQ(map.value(QStringLiteral("lines")).toList(), (QVariantList{QStringLiteral("Xcode · 4,0 GB")}));
    // Without a host the call goes nowhere and nothing fails.
    updateMenuBar(Severity::bad, QString(), {});
}

} // namespace
