#pragma once

#include <QStringList>
#include <QWidget>

class QVariantAnimation;

namespace zoradoza {

// A rounded bar of tabs, equal in width wherever the labels allow (a label too long for an equal
// share widens its own tab); the selected one sits on a white pill that slides to a newly
// selected tab. It takes the keyboard focus by Tab (not by click, like a native tab bar):
// Left, Right, Home and End then choose a tab, and a ring in the theme's focus colour rings the
// selected one. Assistive technology sees a page tab list (see accessibility.h).
class Tabs final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tabs)

public:
    explicit Tabs(QStringList labels, QWidget *parent = nullptr);

    const QStringList &labels() const { return m_labels; }
    int selected() const { return m_selected; }
    // Moves the pill to `index` (animated once the bar is on screen).
    void setSelected(int index);
    // The area of tab `index`, for hit testing and tests.
    QRectF tabRect(int index) const;
    // Asks for tab `index` as a click on it would; out-of-range indices are ignored.
    void press(int index);
    // True while the pill is still sliding to the selected tab.
    bool sliding() const;
    // The pixel size every label is drawn at: the largest up to 14 at which all labels, in the
    // selected weight, fit the bar's current width. A narrow window first widens the tab of a
    // long label at the others' expense and then makes all of them smaller together; a label is
    // never cut.
    int labelSize() const;
    // The width the label of tab `index` may take.
    double labelRoom(int index) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Tab `index` was clicked, chosen with the keys or pressed through assistive technology.
    void onSelect(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The width of each tab with labels of pixel size `size`.
    QList<double> tabWidths(int size) const;
    // Tab `index`'s rectangle among tabs of `widths`.
    QRectF tabRect(const QList<double> &widths, int index) const;

    QStringList m_labels;
    int m_selected = 0;
    double m_pill = 0; // position of the pill, in tabs
    QVariantAnimation *m_slide;
};

} // namespace zoradoza
