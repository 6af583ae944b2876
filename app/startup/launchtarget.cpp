#include "app/startup/launchtarget.h"

#include <QRegularExpression>

#include <optional>
#include <utility>
#include <variant>

namespace zoradoza {

namespace {

// Shells that run a script file or the command after "-c".
const QStringList &shells()
{
    static const QStringList names{QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("dash"), QStringLiteral("zsh")};
    return names;
}

// Interpreters, with the versioned names distributions install ("python3.11", "perl5.36").
bool isInterpreter(QStringView name)
{
    static const QRegularExpression interpreter(QStringLiteral("^(python[0-9.]*|perl[0-9.]*|node|nodejs|ruby[0-9.]*)$"));
    return interpreter.match(name).hasMatch();
}

// Interpreter options that run code given on the command line instead of a script.
const QStringList &codeOptions()
{
    static const QStringList options{QStringLiteral("-c"), QStringLiteral("-m"), QStringLiteral("-e"), QStringLiteral("-E"),
                                     QStringLiteral("-p"), QStringLiteral("--eval"), QStringLiteral("--print"), QStringLiteral("-")};
    return options;
}

// Interpreter options whose value is the next word.
const QStringList &valueOptions()
{
    static const QStringList options{QStringLiteral("-W"), QStringLiteral("-X"), QStringLiteral("-r"), QStringLiteral("--require"),
                                     QStringLiteral("-I")};
    return options;
}

// `env` options whose value is the next word.
const QStringList &envValueOptions()
{
    static const QStringList options{QStringLiteral("-u"), QStringLiteral("--unset"), QStringLiteral("-C"), QStringLiteral("--chdir")};
    return options;
}

// Shell words that begin a compound command rather than name a program.
const QStringList &shellKeywords()
{
    static const QStringList words{QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("while"), QStringLiteral("until"),
                                   QStringLiteral("case"), QStringLiteral("{"), QStringLiteral("!"), QStringLiteral("[["),
                                   QStringLiteral("function"), QStringLiteral("select")};
    return words;
}

QStringView baseName(QStringView path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

bool isAssignment(QStringView word)
{
    static const QRegularExpression assignment(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*="));
    return assignment.match(word).hasMatch();
}

// `text` is `prefix`, or `prefix` followed by more words.
bool beginsWithWords(QStringView text, QStringView prefix)
{
    return !prefix.isEmpty() && text.startsWith(prefix) && (text.size() == prefix.size() || text[prefix.size()] == u' ');
}

// The program an item names is the one running when the paths are equal, or, when the item
// names it without a folder (found through PATH), when the file names are. A process started
// by a bare name is not taken for an item's absolute path: another folder may hold it.
bool samePrograms(QStringView named, QStringView running)
{
    if (named.contains(u'/'))
        return named == running;
    return !named.isEmpty() && named == baseName(running);
}

LaunchTarget wholeLine(const QStringList &argv)
{
    return {.program = argv.value(0), .args = argv.mid(1), .whole = true};
}

// What one launcher makes of its command line: the target, or the command line it starts,
// to be looked through in turn.
using Unwrapped = std::variant<LaunchTarget, QStringList>;

// `env [OPTION...] [NAME=VALUE...] COMMAND...`.
Unwrapped unwrapEnv(const QStringList &argv)
{
    const qsizetype count = argv.size();
    qsizetype i = 1;
    while (i < count) {
        const QString &word = argv[i];
        if (word == u"--") {
            ++i;
            break;
        }
        if (envValueOptions().contains(word))
            i += 2;
        else if (word.startsWith(u'-') || isAssignment(word))
            ++i;
        else
            break;
    }
    if (i >= count)
        return wholeLine(argv);
    return argv.mid(i);
}

// A shell running a script file, or the plain command after "-c". `joined`: the words come from
// a process table, where the command after "-c" is no longer one word but the rest of the line.
Unwrapped unwrapShell(const QStringList &argv, bool joined)
{
    const qsizetype count = argv.size();
    qsizetype i = 1;
    std::optional<QString> command;
    while (i < count && argv[i].size() > 1 && (argv[i].startsWith(u'-') || argv[i].startsWith(u'+'))) {
        const QString &option = argv[i];
        ++i;
        if (option == u"--")
            break;
        if (option.startsWith(u"--"))
            continue;
        if (option.contains(u'o'))
            ++i; // "-o NAME" sets an option by name
        if (option.startsWith(u'-') && option.contains(u'c')) {
            command = joined ? argv.mid(i).join(u' ') : argv.value(i);
            break;
        }
    }
    if (command) {
        std::optional<QStringList> words = shellWords(*command);
        if (!words)
            return wholeLine(argv);
        while (!words->isEmpty() && isAssignment(words->first()))
            words->removeFirst();
        if (!words->isEmpty() && words->first() == u"exec")
            words->removeFirst();
        if (words->isEmpty() || shellKeywords().contains(words->first()))
            return wholeLine(argv);
        return *words;
    }
    if (i >= count)
        return wholeLine(argv);
    return LaunchTarget{.program = argv[i], .args = argv.mid(i + 1)};
}

// An interpreter running a script file; one running code from its command line is the whole line.
Unwrapped unwrapInterpreter(const QStringList &argv)
{
    const qsizetype count = argv.size();
    qsizetype i = 1;
    while (i < count && argv[i].startsWith(u'-')) {
        if (codeOptions().contains(argv[i]))
            return wholeLine(argv);
        i += valueOptions().contains(argv[i]) ? 2 : 1;
    }
    if (i >= count)
        return wholeLine(argv);
    return LaunchTarget{.program = argv[i], .args = argv.mid(i + 1)};
}

// `flatpak run [OPTION...] APP [ARG...]`; the options are written "--name=value".
Unwrapped unwrapFlatpak(const QStringList &argv)
{
    if (argv.value(1) != u"run")
        return wholeLine(argv);
    const qsizetype count = argv.size();
    qsizetype i = 2;
    while (i < count && argv[i].startsWith(u'-'))
        ++i;
    if (i >= count)
        return wholeLine(argv);
    // The app decides, whichever flatpak binary runs it.
    return LaunchTarget{.program = QStringLiteral("flatpak"), .args = QStringList{QStringLiteral("run")} + argv.mid(i), .whole = true};
}

Unwrapped unwrap(const QStringList &argv, bool joined)
{
    const QStringView name = baseName(argv[0]);
    if (name == u"env")
        return unwrapEnv(argv);
    if (shells().contains(name))
        return unwrapShell(argv, joined);
    if (isInterpreter(name))
        return unwrapInterpreter(argv);
    if (name == u"flatpak")
        return unwrapFlatpak(argv);
    return LaunchTarget{.program = argv[0], .args = argv.mid(1)};
}

LaunchTarget targetOf(QStringList argv, bool joined)
{
    // A launcher may start another launcher; a handful of levels is more than any real entry uses.
    for (int level = 0; level < 8 && !argv.isEmpty(); ++level) {
        Unwrapped next = unwrap(argv, joined);
        if (const LaunchTarget *target = std::get_if<LaunchTarget>(&next))
            return *target;
        argv = std::get<QStringList>(std::move(next));
    }
    return argv.isEmpty() ? LaunchTarget{} : wholeLine(argv);
}

} // namespace

std::optional<QStringList> shellWords(QStringView command)
{
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (c == u' ' || c == u'\t') {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == u'\'') {
            const qsizetype end = command.indexOf(u'\'', i + 1);
            if (end < 0)
                return std::nullopt;
            word += command.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'"') {
            ++i;
            for (; i < command.size() && command[i] != u'"'; ++i) {
                const QChar inner = command[i];
                if (inner == u'$' || inner == u'`')
                    return std::nullopt;
                if (inner == u'\\' && i + 1 < command.size() && QStringView(u"\"\\$`").contains(command[i + 1]))
                    ++i;
                word += command[i];
            }
            if (i >= command.size())
                return std::nullopt;
        } else if (c == u'\\') {
            if (i + 1 >= command.size() || command[i + 1] == u'\n')
                return std::nullopt;
            word += command[++i];
        } else if (QStringView(u";&|<>()$`\n").contains(c)) {
            return std::nullopt;
        } else {
            word += c;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

bool startsAnotherProgram(QStringView program)
{
    const QStringView name = baseName(program);
    return name == u"env" || name == u"flatpak" || shells().contains(name) || isInterpreter(name);
}

LaunchTarget launchTarget(const QStringList &argv)
{
    return targetOf(argv, false);
}

LaunchTarget commandLineTarget(QStringView commandLine)
{
    QStringList words;
    for (const QStringView word : commandLine.split(u' ', Qt::SkipEmptyParts))
        words.append(word.toString());
    return targetOf(words, true);
}

std::optional<qint64> findLaunched(const QStringList &argv, const QList<Proc> &procs, const QList<LaunchTarget> &targets)
{
    if (argv.isEmpty() || argv[0].isEmpty())
        return std::nullopt;
    // A launcher's own name says nothing (every shell is "/bin/sh"): only its whole command line
    // does. Another program's path may hold spaces, which a joined command line cannot tell
    // from separators, so it is compared as written.
    const QString written = startsAnotherProgram(argv[0]) ? argv.join(u' ') : argv[0];
    const LaunchTarget target = launchTarget(argv);
    const QString targetArgs = target.args.join(u' ');
    for (qsizetype i = 0; i < procs.size(); ++i) {
        if (beginsWithWords(procs[i].args, written))
            return procs[i].pid;
        const LaunchTarget &running = targets[i];
        if (target.program.isEmpty() || target.whole != running.whole || !samePrograms(target.program, running.program))
            continue;
        const QString runningArgs = running.args.join(u' ');
        if (!target.whole || runningArgs == targetArgs || beginsWithWords(runningArgs, targetArgs))
            return procs[i].pid;
    }
    return std::nullopt;
}

} // namespace zoradoza
