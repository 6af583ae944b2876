#include "app/screens/theme.h"

#include "app/screens/accessibility.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace zoradoza {

namespace {

// Family names as the font files declare them, after the short names the screens ask for.
const QStringList &sansFamilies()
{
    static const QStringList families = {
        QStringLiteral("Bricolage"), QStringLiteral("Bricolage Grotesque"),
        QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()};
    return families;
}

const QStringList &monoFamilies()
{
    static const QStringList families = {
        QStringLiteral("JetBrainsMono"), QStringLiteral("JetBrains Mono"),
        QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), QStringLiteral("monospace")};
    return families;
}

QString hex(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace

QColor color::withOpacity(const QColor &base, double opacity)
{
    QColor result = base;
    result.setAlphaF(static_cast<float>(opacity));
    return result;
}

double color::contrast(const QColor &foreground, const QColor &background)
{
    const auto luminance = [](double red, double green, double blue) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
    };
    const double alpha = foreground.alphaF();
    const auto over = [alpha](double top, double bottom) { return top * alpha + bottom * (1 - alpha); };
    const double text = luminance(over(foreground.redF(), background.redF()), over(foreground.greenF(), background.greenF()),
                                  over(foreground.blueF(), background.blueF()));
    const double ground = luminance(background.redF(), background.greenF(), background.blueF());
    return (std::max(text, ground) + 0.05) / (std::min(text, ground) + 0.05);
}

QColor severityColor(Severity severity)
{
    const int index = static_cast<int>(severity);
    if (index > 1)
        return color::bad;
    if (index > 0)
        return color::warn;
    return color::ok;
}

QString severityText(Severity severity)
{
    const int index = static_cast<int>(severity);
    if (index > 1)
        return QCoreApplication::translate("zoradoza::theme", "Stato: grave");
    if (index > 0)
        return QCoreApplication::translate("zoradoza::theme", "Stato: da tenere d'occhio");
    return QCoreApplication::translate("zoradoza::theme", "Stato: in ordine");
}

TextStyle sans(double size, int weight, const QColor &colour)
{
    QFont font;
    font.setFamilies(sansFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qRound(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (size > 24)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -0.025 * size);
    return {.font = font, .color = colour};
}

TextStyle mono(double size, const QColor &colour)
{
    QFont font;
    font.setFamilies(monoFamilies());
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(qRound(size));
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    font.setFeature(QFont::Tag("tnum"), 1);
#endif
    return {.font = font, .color = colour};
}

void applyStyle(QLabel *label, const TextStyle &style)
{
    label->setTextFormat(Qt::PlainText);
    applyStyle(static_cast<QWidget *>(label), style);
}

void applyStyle(QWidget *widget, const TextStyle &style)
{
    widget->setFont(style.font);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, style.color);
    palette.setColor(QPalette::Text, style.color);
    palette.setColor(QPalette::ButtonText, style.color);
    widget->setPalette(palette);
}

bool showsFocusRing(const QWidget *widget)
{
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

namespace {

// Style sheets know the focus, not how it came: a property says when the ring shows, and the
// style sheet of a widget is applied again when it changes.
void markFocusRings(QWidget *old, QWidget *now)
{
    for (QWidget *widget : {old, now}) {
        if (!widget || widget->styleSheet().isEmpty())
            continue;
        const bool ring = widget == now && showsFocusRing(widget);
        if (widget->property("focusRing").toBool() == ring)
            continue;
        widget->setProperty("focusRing", ring);
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

} // namespace

void drawFocusRing(QPainter &painter, const QRectF &box, double radius)
{
    constexpr double width = 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color::focusRing, width));
    const double out = width / 2 + 0.5;
    painter.drawRoundedRect(box.adjusted(-out, -out, out, out), radius + out, radius + out);
    painter.restore();
}

QString focusRule(QStringView selector, int vertical, int horizontal, int radius, const QColor &ring)
{
    constexpr int width = 2;
    return QStringLiteral("%1 { border: %2px solid transparent; padding: %3px %4px; border-radius: %5px; outline: none; }"
                          "%1[focusRing=\"true\"] { border-color: %6; }")
        .arg(selector.toString(), QString::number(width), QString::number(qMax(0, vertical - width)),
             QString::number(qMax(0, horizontal - width)), QString::number(radius), hex(ring));
}

void primaryButton(QPushButton *button)
{
    button->setFont(sans(14, 600).font);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 14px;"
                       " padding: 8px 18px; }"
                       "QPushButton:hover { background: %3; }"
                       "QPushButton:pressed { background: %4; }"
                       "QPushButton:disabled { background: %5; color: %6; }")
            .arg(hex(color::accent), hex(color::white), hex(color::accent.lighter(110)),
                 hex(color::accent.darker(115)), hex(color::divider), hex(color::secondary))
        // On the accent fill the ring is drawn inside, in white.
        + focusRule(u"QPushButton", 8, 18, 14, color::white));
}

void textButton(QPushButton *button, const TextButtonLook &look)
{
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(sans(look.size, look.weight).font);
    QString base = QStringLiteral("color: %1; border: none; padding: %2px %3px;")
                       .arg(hex(look.color), QString::number(look.vertical), QString::number(look.horizontal));
    if (look.alignLeft)
        base += QStringLiteral(" text-align: left;");
    QString rules;
    if (look.tinted) {
        base += QStringLiteral(" background: transparent; border-radius: %1px;").arg(look.radius);
        rules += QStringLiteral("QPushButton:hover { background: %1; }").arg(hex(color::withOpacity(color::accent, 0.1)));
    }
    if (look.greyed)
        rules += QStringLiteral("QPushButton:disabled { color: %1;%2 }")
                     .arg(hex(color::disabledText), look.tinted ? QStringLiteral(" background: transparent;") : QString());
    button->setStyleSheet(QStringLiteral("QPushButton { %1 }").arg(base) + rules
                          + focusRule(u"QPushButton", look.vertical, look.horizontal, look.radius, look.ring));
}

QStringList loadFonts(const QStringList &folders)
{
    QStringList families;
    for (const QString &pattern : {QStringLiteral("BricolageGrotesque_*.ttf"), QStringLiteral("JetBrainsMono_*.ttf")}) {
        for (const QString &folder : folders) {
            const QFileInfoList files = QDir(folder).entryInfoList({pattern}, QDir::Files, QDir::Name);
            for (const QFileInfo &file : files) {
                const int id = QFontDatabase::addApplicationFont(file.absoluteFilePath());
                for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
                    if (!families.contains(family))
                        families.append(family);
                }
            }
            if (!files.isEmpty())
                break;
        }
    }
    return families;
}

QStringList fontFolders()
{
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/" ZORADOZA_FONTS_FROM_BIN)};
}

void theme(QApplication &app)
{
    installAccessibility();
    if (!app.property("focusRings").toBool()) {
        app.setProperty("focusRings", true);
        QObject::connect(&app, &QApplication::focusChanged, &app, markFocusRings);
    }
    loadFonts(fontFolders());
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, color::white);
    palette.setColor(QPalette::Base, color::white);
    palette.setColor(QPalette::AlternateBase, color::surface);
    palette.setColor(QPalette::Button, color::surface);
    palette.setColor(QPalette::WindowText, color::text);
    palette.setColor(QPalette::Text, color::text);
    palette.setColor(QPalette::ButtonText, color::text);
    palette.setColor(QPalette::PlaceholderText, color::secondary);
    palette.setColor(QPalette::Highlight, color::accent);
    palette.setColor(QPalette::HighlightedText, color::white);
    palette.setColor(QPalette::Link, color::accent);
    palette.setColor(QPalette::ToolTipBase, color::darkCard);
    palette.setColor(QPalette::ToolTipText, color::white);
    // Set after the roles above, which set every colour group alike.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, color::disabledText);
    app.setPalette(palette);
    app.setFont(sans(14, 400).font);
}

} // namespace zoradoza
