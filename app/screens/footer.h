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

// "Sviluppato da" above the maker's logo; a click, or Enter or Space while it has the focus,
// asks to open the maker's web site.
class BrenvaldFooter final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrenvaldFooter)

public:
    explicit BrenvaldFooter(QWidget *parent = nullptr);
    // Asks to open the maker's web site.
    void open();

Q_SIGNALS:
    void openRequested(const QString &url);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    BrenvaldLogo *m_logo;
};

} // namespace zoradoza
