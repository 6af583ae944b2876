#include "host/platformservices.h"

#include <QDesktopServices>
#include <QDir>

namespace zoradoza {

std::optional<QUrl> openableUrl(const QString &text)
{
    if (QDir::isAbsolutePath(text) && !text.startsWith(u':'))
        return QUrl::fromLocalFile(text);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
        return url;
    if (scheme == u"file" && url.isLocalFile())
        return url;
    return std::nullopt;
}

DesktopUrlOpener::DesktopUrlOpener(Launch launch)
    : m_launch(launch ? std::move(launch) : Launch([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
{
}

void DesktopUrlOpener::open(const QString &url)
{
    if (const std::optional<QUrl> target = openableUrl(url))
        m_launch(*target);
}

Services platformServices()
{
    return {
        .preferences = std::make_shared<SettingsPreferences>(),
        .reviewPrompt = std::make_shared<UnavailableReviewPrompt>(),
        .urlOpener = std::make_shared<DesktopUrlOpener>(),
    };
}

} // namespace zoradoza
