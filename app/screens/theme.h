#pragma once

#include "app/reading/reading.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QApplication;
class QLabel;
class QPainter;
class QRectF;
class QPushButton;
class QWidget;

namespace zoradoza {

// The colours that carry meaning; every screen draws with these roles and nothing else.
namespace color {
inline const QColor ok{0x30, 0xD1, 0x58};
inline const QColor warn{0xFF, 0xD6, 0x0A};
inline const QColor bad{0xFF, 0x45, 0x3A};
inline const QColor accent{0x7C, 0x5C, 0xFF};
inline const QColor lightAccent{0xB9, 0xA8, 0xFF};
inline const QColor text{0x15, 0x12, 0x1F};
inline const QColor secondary{0x6E, 0x6E, 0x73};
inline const QColor surface{0xF5, 0xF5, 0xF7};
inline const QColor divider{0xE6, 0xE6, 0xEB};
inline const QColor darkCard{0x11, 0x0F, 0x18};
inline const QColor white{0xFF, 0xFF, 0xFF};
inline const QColor black{0x00, 0x00, 0x00};
// The ring around the control that has the keyboard focus.
inline const QColor &focusRing = accent;

// Text drawn in the colours that carry meaning, on white or on the card surface: the same hues,
// darker, so that they read at 4.5:1 or more as text must (the yellow reads 1.4:1 on white, the
// red 3.4:1, the violet 4.0:1 on the surface; the violet's shade also reads on the violet tint of
// a finding's button). Dots, bars, fills, the large product name and text on the dark card keep
// the colours above.
inline const QColor warnText{0x85, 0x6F, 0x05};
inline const QColor badText{0xCF, 0x38, 0x2F};
inline const QColor accentText{0x6B, 0x4F, 0xDB};
// Secondary and faint text on the dark card: white at 54 % and 50 % (at 38 % it read 3.6:1).
inline const QColor secondaryOnDark{0xFF, 0xFF, 0xFF, 138};
inline const QColor faintOnDark{0xFF, 0xFF, 0xFF, 128};

// Text of a control that cannot be used now: lighter than any text meant to be read, so a
// greyed menu entry or button reads as off beside the ones that work.
inline const QColor disabledText{0xA1, 0xA1, 0xA6};

// `base` with its opacity set to `opacity` (0-1).
QColor withOpacity(const QColor &base, double opacity);
// The WCAG contrast ratio (1 to 21) of `foreground`, blended by its opacity over the opaque
// `background`.
double contrast(const QColor &foreground, const QColor &background);
} // namespace color

// Red above warn, yellow for warn, green for ok.
QColor severityColor(Severity severity);
// What a severity dot says, in words, for assistive technology.
QString severityText(Severity severity);

// A text style: the font and the colour it is drawn in.
struct TextStyle
{
    QFont font;
    QColor color;
};

// Proportional text in "Bricolage"; `weight` on the 100-900 scale (400, 450, 500, 600, 650, 700,
// 800). Sizes above 24 are drawn slightly tighter.
TextStyle sans(double size, int weight, const QColor &colour = color::text);
// Monospaced text in "JetBrainsMono" with tabular figures, so changing numbers do not jitter.
TextStyle mono(double size, const QColor &colour = color::secondary);

// Gives `label` the style and makes it show its text literally (never as rich text).
void applyStyle(QLabel *label, const TextStyle &style);
// Gives a plain widget the font and text colour of `style`.
void applyStyle(QWidget *widget, const TextStyle &style);

// Whether `widget` shows a focus ring: it has the focus and the user has moved the focus with
// the keyboard in its window (a click hides the ring again, as the native styles do).
bool showsFocusRing(const QWidget *widget);
// Draws the keyboard focus ring just outside `box`, whose corners have `radius`.
void drawFocusRing(QPainter &painter, const QRectF &box, double radius);
// The style sheet rule that rings `selector` while it shows the keyboard focus (see
// showsFocusRing; the theme keeps the widget's "focusRing" property up to date). A transparent
// border of the same width is there when it has not, so the ring never moves the contents: the
// rule takes that width from the padding, `vertical` and `horizontal` being the padding without
// a ring. The native style's own focus rectangle is turned off, so there is one ring.
QString focusRule(QStringView selector, int vertical, int horizontal, int radius, const QColor &ring = color::focusRing);

// The filled button every primary action uses: accent fill, white text, corner radius 14.
void primaryButton(QPushButton *button);

// How a text button reads: its type, colour and padding (without the ring's), the ring's
// corners and colour.
struct TextButtonLook
{
    int size = 14;
    int weight = 600;
    QColor color = color::accentText;
    int vertical = 4;
    int horizontal = 0;
    int radius = 8;
    QColor ring = color::focusRing;
    // A light accent tint under the pointer, in the ring's corners.
    bool tinted = false;
    // Grey while disabled.
    bool greyed = false;
    bool alignLeft = false;
};
// The flat button of a secondary action: coloured text, no border, the pointing hand.
void textButton(QPushButton *button, const TextButtonLook &look = {});

// Registers the bundled font files found in `folders` (the first folder that has any wins) and
// returns the families registered. Without them `sans` and `mono` fall back to the system's
// proportional and monospaced fonts.
QStringList loadFonts(const QStringList &folders);
// The folders searched for the bundled fonts: the share folder beside the executable's folder
// (<prefix>/share/zoradoza/fonts when installed, build/share/zoradoza/fonts in a build).
QStringList fontFolders();

// The application theme: white surfaces, the accent as highlight, "Bricolage" as default font.
void theme(QApplication &app);

} // namespace zoradoza
