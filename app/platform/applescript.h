#pragma once

#include <QStringList>

namespace zoradoza {

// The arguments of osascript that run `lines` as a run handler receiving `arguments` as its
// list argv. Outside text reaches the script as data, never as script text: there is no
// AppleScript quoting to get right, whatever quotes, backslashes or control characters it holds.
QStringList appleScriptArguments(const QStringList &lines, const QStringList &arguments = {});

} // namespace zoradoza
