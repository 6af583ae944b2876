#pragma once

#include "app/screens/theme.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QWidget>

class QFontMetrics;
class QTimer;
class QToolButton;

namespace zoradoza {

// A rounded filled panel; children are laid out on top of it.
class Card : public QWidget
{
    Q_OBJECT

public:
    Card(QColor fill, double radius, QWidget *parent = nullptr);
    // What the card's texts stand on.
    const QColor &fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    double m_radius;
};

// `text` cut to `width` pixels of `metrics`. A text that holds a path keeps its beginning and its
// last component (the project's or folder's name) and loses the middle; other texts lose their end.
QString elidePath(const QString &text, const QFontMetrics &metrics, int width);

// `text` from outside (a process's, a folder's name) as a tooltip that shows it as it is. Qt
// renders a tooltip that looks like markup as rich text, so "<h1>" in a name would draw a heading
// and "<a href=...>" a link; such a text becomes rich text that shows exactly these characters.
QString plainToolTip(const QString &text);

// A one-line label that cuts its text with an ellipsis when it does not fit; `fullText` keeps
// the whole text. With `keepPathEnd`, a path keeps its last component (see elidePath).
class ElidedLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidedLabel)

public:
    explicit ElidedLabel(QWidget *parent = nullptr);
    void setFullText(const QString &text);
    const QString &fullText() const { return m_fullText; }
    void setKeepPathEnd(bool keep);
    QSize minimumSizeHint() const override;
    // The whole text's width: a label that may take only what its text needs (a horizontal
    // policy other than the default Ignored) asks for that much, and is cut below it.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();
    QString m_fullText;
    bool m_keepPathEnd = false;
};

// A filled circle of the given radius, as used for severity marks.
class Dot final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Dot)

public:
    Dot(double radius, QColor colour, QWidget *parent = nullptr);
    void setColor(const QColor &colour);
    const QColor &color() const { return m_color; }
    void setOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
    QColor m_color;
    double m_opacity = 1;
};

// A small arc turning while something is measured or read; it turns only while shown.
class Spinner final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Spinner)

public:
    explicit Spinner(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_angle = 0;
};

// The side of a square icon button; rows without the button leave this room (and the row's
// spacing) free, so the figures before it stand in one column.
inline constexpr int iconButtonSide = 28;
// A square borderless button showing `icon`, with `tooltip` as its tooltip and accessible name.
QToolButton *iconButton(const QIcon &icon, const QString &tooltip, QWidget *parent);

// A label showing `text` literally in `style`.
QLabel *makeLabel(const QString &text, const TextStyle &style, QWidget *parent);
// The size figure at the right of a list row: accent figures aligned right, at least as wide as
// a three-digit size, so the sizes of every row and section stand in one column.
QLabel *sizeLabel(const QString &text, QWidget *parent);
// A small icon drawn by `draw` at twice its size, for sharp edges.
template<typename Draw>
QIcon drawnIcon(int side, Draw draw)
{
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
}
// A folder outline: show an item in the file manager.
QIcon folderIcon(const QColor &colour);
// A hair line in the divider colour, as rows of a list are separated.
QWidget *hairLine(QWidget *parent);
// Shows `text` in `label` and re-colours it; changes nothing when both are unchanged, so a
// refresh with the same figures does not repaint.
void setLabel(QLabel *label, const QString &text, const QColor &colour);

} // namespace zoradoza
