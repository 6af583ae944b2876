#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QLabel>

#include <chrono>
#include <functional>
#include <optional>

class QPushButton;
class QTimer;

namespace zoradoza {

// The frame of every dialog: a title and a close button, never a minimise or maximise button.
inline constexpr Qt::WindowFlags plainDialog =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A modal question with "Annulla" and a primary confirming button.
class ConfirmDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmDialog)

public:
    ConfirmDialog(const QString &title, const QString &text, const QString &confirmLabel, QWidget *parent);

    QLabel *titleText() const { return m_title; }
    QLabel *bodyText() const { return m_body; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    QLabel *m_title;
    QLabel *m_body;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
};

// Asks the user over the window of `context`; true only when the confirming button was pressed.
// "Annulla", closing the dialog any other way, or the window going away all answer false.
QCoro::Task<bool> askToConfirm(QWidget *context, QString title, QString text, QString confirmLabel);

// A button beside a message, and what it does.
struct ToastAction
{
    QString label;
    std::function<void()> run;
};

// The transient message at the bottom of a window: shown for a few seconds, then hidden. With an
// action, its button stands at the message's right and the message stays longer.
class Toast final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Toast)

public:
    // How long a message stays unless its caller says otherwise.
    static constexpr std::chrono::milliseconds shownFor{3000};
    // How long a message with a button stays: time to read a path and reach for the button.
    static constexpr std::chrono::milliseconds withActionFor{10000};

    explicit Toast(QWidget *window);
    void showText(const QString &text, std::chrono::milliseconds shown = shownFor,
                  std::optional<ToastAction> action = std::nullopt);
    // The action's button; hidden while the message has none.
    QPushButton *actionButton() const { return m_action; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();
    QTimer *m_timer;
    QPushButton *m_action;
    std::function<void()> m_run;
};

// Shows `text` as the transient message of the window of `context`, for `shown`.
void showToast(QWidget *context, const QString &text, std::chrono::milliseconds shown = Toast::shownFor);

// Says in the window of `context` that no file manager showed `path`, with the path and a
// button that copies it.
void sayNotShown(QWidget *context, const QString &path);
// Shows `path` with `reveal` (or opens it), and says so when no file manager took it.
QCoro::Task<> revealOrSay(QWidget *context, std::function<QCoro::Task<bool>(const QString &)> reveal, QString path);

} // namespace zoradoza
