#pragma once

#include <QString>

#include <exception>

namespace zoradoza {

// A failure the caller must handle: a tool that could not be started, output a parser could
// not read, a file that could not be written. The message names the tool or file at fault.
class Error : public std::exception
{
public:
    explicit Error(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace zoradoza
