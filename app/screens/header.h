#pragma once

#include <QWidget>

class QLabel;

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

private:
    Dot *m_dot;
    double m_opacity = 0;
};

} // namespace zoradoza
