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

} // namespace

QList<QStringList> cellsUnderHeadings(const QString &table, const QStringList &names)
{
    const QStringList lines = table.split(u'\n');
    const Heading heading = findHeading(lines, names);
    QList<QStringList> rows;
    for (qsizetype i = heading.line + 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        QStringList cells;
        for (const QString &name : names) {
            const qsizetype column = heading.indexOf(name);
            if (column < 0)
                throw std::runtime_error("a column missing from the heading line");
            const qsizetype start = heading.words[column].second;
            const qsizetype length = column + 1 < heading.words.size() ? heading.words[column + 1].second - start : -1;
            cells.append(lines[i].mid(start, length).trimmed());
        }
        rows.append(cells);
    }
    return rows;
}

QList<QStringList> cellsBetweenBlanks(const QString &table, const QStringList &names)
{
    const QStringList lines = table.split(u'\n');
    const Heading heading = findHeading(lines, names);
    QList<QStringList> rows;
    for (qsizetype i = heading.line + 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        // One word per heading but the last, which takes the rest of the line.
        QStringList cells;
        QString rest = lines[i].trimmed();
        for (qsizetype column = 0; column + 1 < heading.words.size(); ++column) {
            const qsizetype blank = rest.indexOf(u' ');
            cells.append(rest.left(blank));
            rest = blank < 0 ? QString() : rest.mid(blank).trimmed();
        }
        cells.append(rest);
        QStringList picked;
        for (const QString &name : names) {
            const qsizetype column = heading.indexOf(name);
            picked.append(column < 0 ? QString() : cells[column]);
        }
        rows.append(picked);
    }
    return rows;
}

} // namespace zoradoza::test
