#pragma once

#include <QString>

// The number and duration texts every screen, message and report shows. Decimals follow the
// default QLocale, which the host sets to the program's language (`localeFor`).
namespace zoradoza {

// Every size the user reads, on screens, in messages and in the terminal. From one gibibyte on,
// gibibytes with one decimal and the language's decimal sign: "3,4 GB" in Italian, "3.4 GB" in
// English; below it whole mebibytes rounded down, "350 MB", so that two small sizes side by side
// are read in the same unit ("0,1 GB" beside "7 MB" compared badly) and a small figure never
// reads as nothing. A size above nothing but under one mebibyte is "< 1 MB": small, not absent.
QString gb(qint64 bytes);
// The memory of an app or a process: `gb`, or "—" for 0, which no running process takes: none
// of its processes had a figure (the Linux kernel's threads have no memory of their own).
QString memoryText(qint64 bytes);
// Whether Italian elides an article or a preposition before `number` as it is read aloud:
// "all'86%", "l'8", "all'11%" but "al 50%", "il 18". The words of 1, 8 and 11 and of the
// eighties and the eight hundreds ("uno", "otto", "undici", "ottanta…", "ottocento…") begin with
// a vowel; in larger numbers the leading group is read first ("ottomila", "un milione", but
// "mille"). A negative number is read "meno…" and never elides.
bool elides(qint64 number);
// The name of an app or tool group in the program's language: the labels of the rules that
// are words ("Server di sviluppo") are translated, the names of apps stay as they are.
QString displayName(const QString &name);
// Short age: "42 min", "5 h", "3 giorni".
QString age(qint64 seconds);
// Duration words of the findings: "42 minuti", "un'ora", "3 ore", "2 giorni".
QString since(qint64 seconds);
// A processor share with no decimals and a percent sign: "42%"; "0%" for a figure that is
// not a number.
QString percent(double value);
// One decimal with the language's decimal sign, as load averages are shown: "3,4".
QString oneDecimal(double value);

} // namespace zoradoza

namespace zoradoza {

// A rate of bytes a second in mebibytes, as disk traffic is shown: one decimal below ten
// ("0,8 MB/s", "4,5 MB/s"), whole above ("12 MB/s").
QString mbPerSecond(double bytes);

} // namespace zoradoza
