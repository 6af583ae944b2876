#include "tests/support/captures.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace zoradoza::test {

namespace {

struct Heading
{
    qsizetype line = 0;
    // Each heading word and where it starts, in the order of the line.
    QList<std::pair<QString, qsizetype>> words;

    qsizetype indexOf(const QString &name) const
    {
        const auto found = std::find_if(words.begin(), words.end(), [&name](const auto &word) { return word.first == name; });
        return found == words.end() ? -1 : found - words.begin();
    }
};

// The first line holding any of `names` as a word.
Heading findHeading(const QStringList &lines, const QStringList &names)
{
    static const QRegularExpression word(QStringLiteral(R"(\S+)"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Heading heading{.line = i};
        for (const QRegularExpressionMatch &match : word.globalMatch(lines[i]))
            heading.words.append({match.captured(), match.capturedStart()});
        if (std::any_of(names.begin(), names.end(), [&heading](const QString &name) { return heading.indexOf(name) >= 0; }))
            return heading;
    }
    throw std::runtime_error("no heading line with the columns asked for");
}

// The cells of every row below the heading line, one a heading word as `cut` splits the row;
// of them those of `names`, in that order, an empty one for a name the heading lacks.
template<typename Cut>
QList<QStringList> rowsBelow(const QString &table, const QStringList &names, Cut cut)
{
    const QStringList lines = table.split(u'\n');
    const Heading heading = findHeading(lines, names);
    QList<QStringList> rows;
    for (qsizetype i = heading.line + 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList cells = cut(lines[i], heading);
        QStringList picked;
        for (const QString &name : names) {
            const qsizetype column = heading.indexOf(name);
            picked.append(column < 0 ? QString() : cells.value(column));
        }
        rows.append(picked);
    }
    return rows;
}

} // namespace

QList<QStringList> cellsUnderHeadings(const QString &table, const QStringList &names)
{
    return rowsBelow(table, names, [](const QString &line, const Heading &heading) {
        QStringList cells;
        for (qsizetype column = 0; column < heading.words.size(); ++column) {
            const qsizetype start = heading.words[column].second;
            const qsizetype length = column + 1 < heading.words.size() ? heading.words[column + 1].second - start : -1;
            cells.append(line.mid(start, length).trimmed());
        }
        return cells;
    });
}

QList<QStringList> cellsBetweenBlanks(const QString &table, const QStringList &names)
{
    // One word a heading but the last, which takes the rest of the line.
    return rowsBelow(table, names, [](const QString &line, const Heading &heading) {
        QStringList cells;
        QString rest = line.trimmed();
        for (qsizetype column = 0; column + 1 < heading.words.size(); ++column) {
            const qsizetype blank = rest.indexOf(u' ');
            cells.append(rest.left(blank));
            rest = blank < 0 ? QString() : rest.mid(blank).trimmed();
        }
        cells.append(rest);
        return cells;
    });
}

} // namespace zoradoza::test
