#pragma once

#include "app/screens/theme.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace zoradoza {

// A rounded filled panel; children are laid out on top of it.
class Card : public QWidget
{
    Q_OBJECT

public:
    Card(QColor fill, double radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    double m_radius;
};

// A one-line label that cuts its text with an ellipsis when it does not fit; `fullText` keeps
// the whole text.
class ElidedLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidedLabel)

public:
    explicit ElidedLabel(QWidget *parent = nullptr);
    void setFullText(const QString &text);
    const QString &fullText() const { return m_fullText; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();
    QString m_fullText;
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

// A label showing `text` literally in `style`.
QLabel *makeLabel(const QString &text, const TextStyle &style, QWidget *parent);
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
