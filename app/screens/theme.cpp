#include "app/screens/theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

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

QColor severityColor(Severity severity)
{
    const int index = static_cast<int>(severity);
    if (index > 1)
        return color::bad;
    if (index > 0)
        return color::warn;
    return color::ok;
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
                 hex(color::accent.darker(115)), hex(color::divider), hex(color::secondary)));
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
    app.setPalette(palette);
    app.setFont(sans(14, 400).font);
}

} // namespace zoradoza
