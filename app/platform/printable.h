#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace zoradoza {

// Outside text (a process's name, a path, a tool's message) as text for people on a terminal:
// every control character (C0, DEL and C1) shows as "?". An escape sequence in another user's
// process name cannot retitle or clear the terminal, and a line break inside a name cannot
// forge a line of its own.
QString printable(QStringView text);

// A whole output for a terminal: every line through printable(), the line breaks kept.
QByteArray printableLines(QByteArrayView utf8);

} // namespace zoradoza
