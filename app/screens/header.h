#pragma once

#include <QWidget>

class QLabel;

class QVariantAnimation;

namespace zoradoza {

class Dot;

// The product name, its second half in the accent colour, above a subtitle.
class Header final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Header)

public:
    explicit Header(const QString &subtitle, QWidget *parent = nullptr);

private:
    QLabel *m_subtitle;
};

// A green dot that fades in and out every second, beside the label "DAL VIVO".
class LiveDot final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LiveDot)

public:
    explicit LiveDot(QWidget *parent = nullptr);
    // Current opacity of the dot, 0-1.
    double opacity() const;
    bool pulsing() const;

protected:
    // The pulse only runs while the mark can be seen: a hidden window costs no frames.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Dot *m_dot;
    QVariantAnimation *m_pulse;
    double m_opacity = 0;
};

} // namespace zoradoza
