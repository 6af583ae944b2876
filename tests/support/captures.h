#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reading the tables that people captured on real machines with other columns than the ones the
// program asks for, so that a parser can be fed the captured cells in the program's own layout.
namespace zoradoza::test {

// The rows of `table` below its heading line (the first line that holds one of `names`), each as
// the cells of `names` in that order; a name missing from the heading line gives an empty cell.
// A column starts where its heading starts and ends where the next heading does, as in the
// left-aligned tables of top and docker; cells are trimmed. Blank lines are skipped.
QList<QStringList> cellsUnderHeadings(const QString &table, const QStringList &names);

// The same for a table whose columns are separated by blanks, as ps prints them (its numbers
// right-aligned under their headings): the last heading takes the rest of the line, blanks and
// all.
QList<QStringList> cellsBetweenBlanks(const QString &table, const QStringList &names);

} // namespace zoradoza::test
