#pragma once

#include <QWidget>

namespace zoradoza {

// The maker's wordmark, drawn rather than loaded from an image.
class BrenvaldLogo final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrenvaldLogo)

public:
    explicit BrenvaldLogo(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// "Sviluppato da" above the maker's logo; a click opens the maker's web site.
class BrenvaldFooter final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrenvaldFooter)

public:
    explicit BrenvaldFooter(QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Opens `url` with the platform's handler for web addresses, when the host provided one.
void openUrl(const QString &url);

} // namespace zoradoza
