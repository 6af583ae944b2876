#pragma once

#include <QString>
#include <QStringView>

namespace zoradoza {

// Whether the program starts by itself when the user logs in, and the switch: the user's XDG
// autostart entry on Linux, a login item of the system's service on macOS.
class LoginItem
{
public:
    virtual ~LoginItem() = default;
    // Throws Error when the state cannot be read.
    virtual bool enabled() const = 0;
    // Throws Error, with the message to show, when the switch fails.
    virtual void setEnabled(bool enable) = 0;
};

// A program path as one argument of a desktop entry's Exec key, written as the key's value
// stands in the file: always in double quotes, with '"', '`', '$' and '\' escaped inside them,
// then the string escapes of the file (backslash doubled, line breaks as \n) and '%' doubled,
// since a lone '%' starts a field code.
QString desktopExecArgument(QStringView program);

// The text of the autostart entry that starts `program` at login with its window hidden;
// `icon` names the application's icon.
QString loginEntryText(const QString &program, const QString &icon);

// The XDG autostart entry CONFIG_HOME/autostart/<id>.desktop. It counts as on while the file
// is there and not switched off by Hidden=true or X-GNOME-Autostart-enabled=false (which the
// startup list writes when the user turns the entry off there).
class XdgLoginItem final : public LoginItem
{
public:
    XdgLoginItem(QString configHome, QString id, QString program);

    QString path() const;
    bool enabled() const override;
    // On: writes the entry afresh (atomically), creating the autostart folder; off: removes
    // the entry. Either leaves every other file alone.
    void setEnabled(bool enable) override;

private:
    QString m_configHome;
    QString m_id;
    QString m_program;
};

} // namespace zoradoza
