#pragma once

#include <QWidget>

#include <QElapsedTimer>

class QLabel;
class QTimer;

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

// A green dot that fades in over one second and out over the next, beside the label "DAL VIVO"
// ("REPLICA" for a recorded machine played back).
// It steps through a few opacity levels a second rather than animating every frame: a window
// left open all day pays for a few repaints of a dot, not for sixty wake-ups a second.
class LiveDot final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LiveDot)

public:
    explicit LiveDot(QWidget *parent = nullptr);
    // Says that the readings are a recorded machine played back, not this machine live.
    void setReplay();
    QLabel *label() const { return m_label; }
    // Current opacity of the dot, 0-1.
    double opacity() const;
    bool pulsing() const;

protected:
    // The pulse only runs while the mark can be seen: a hidden window costs no frames.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void step();

    Dot *m_dot;
    QLabel *m_label;
    QTimer *m_pulse;
    // Time into the pulse; kept while hidden, so the pulse resumes where it stopped.
    QElapsedTimer m_clock;
    qint64 m_elapsedBeforeHide = 0;
    double m_opacity = 0;
};

} // namespace zoradoza
