#include "tests/support/tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace zoradoza::test {

ToolRoot::ToolRoot()
    : m_path(m_dir.path())
{
}

void ToolRoot::add(const QString &tool, const QString &output, int exitCode, double seconds)
{
    const QString outFile = m_path + tool + QStringLiteral(".out");
    QDir().mkpath(QFileInfo(outFile).path());
    QFile out(outFile);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write fixture output");
    out.write(output.toUtf8());
    out.close();
    QString body;
    if (seconds > 0)
        body += QStringLiteral("sleep %1\n").arg(seconds);
    body += QStringLiteral("cat '%1'\nexit %2\n").arg(outFile).arg(exitCode);
    addScript(tool, body);
}

void ToolRoot::addScript(const QString &tool, const QString &body)
{
    const QString file = m_path + tool;
    QDir().mkpath(QFileInfo(file).path());
    QFile script(file);
    if (!script.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write substitute tool");
    // Each call appends its arguments as one line, separated by the unit separator, in a
    // single write: the lines of calls running at the same time never interleave.
    const QString log = file + QStringLiteral(".calls");
    script.write(QStringLiteral("#!/bin/sh\n"
                                "(IFS=$(printf '\\037'); printf '%s\\n' \"$*\") >> '%1'\n")
                     .arg(log)
                     .toUtf8());
    script.write(body.toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QList<QStringList> ToolRoot::calls(const QString &tool) const
{
    QFile log(m_path + tool + QStringLiteral(".calls"));
    QList<QStringList> result;
    if (!log.open(QIODevice::ReadOnly))
        return result;
    const QString text = QString::fromUtf8(log.readAll());
    QStringList lines = text.split(u'\n');
    lines.removeLast(); // every call ends its line
    for (const QString &line : std::as_const(lines))
        result.append(line.isEmpty() ? QStringList{} : line.split(QChar(0x1f)));
    return result;
}

QString fixture(const QString &relativePath)
{
    QFile file(QStringLiteral(ZORADOZA_FIXTURES "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + relativePath.toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace zoradoza::test
