#pragma once

#include "app/platform/services.h"

#include <QUrl>

#include <functional>
#include <optional>

namespace zoradoza {

// The address to hand to the desktop for `text`: a web address (http, https), a file URL or an
// absolute local path. Anything else is refused: the text may come from a downloaded document,
// and other schemes would start whatever program claims them.
std::optional<QUrl> openableUrl(const QString &text);

// Opens addresses and folders with the desktop's default handler.
class DesktopUrlOpener final : public UrlOpener
{
public:
    using Launch = std::function<bool(const QUrl &)>;
    explicit DesktopUrlOpener(Launch launch = {});
    void open(const QString &url) override;

private:
    Launch m_launch;
};

// The host's services for the app library: the preferences in QSettings, the desktop's URL
// opener, and the review prompt (there is none on Linux).
Services platformServices();

} // namespace zoradoza
