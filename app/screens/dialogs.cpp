#include "app/screens/dialogs.h"

#include "app/screens/theme.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zoradoza {

namespace {

// Carries the dialog's single answer to the waiting coroutine. It lives in the coroutine's
// frame, so an answer that comes after the coroutine has gone reaches nobody.
class Answer final : public QObject
{
    Q_OBJECT

public:
    void give(bool yes)
    {
        if (m_given)
            return;
        m_given = true;
        Q_EMIT given(yes);
    }

Q_SIGNALS:
    void given(bool yes);

private:
    bool m_given = false;
};

} // namespace

ConfirmDialog::ConfirmDialog(const QString &title, const QString &text, const QString &confirmLabel, QWidget *parent)
    : QDialog(parent, plainDialog)
    , m_title(new QLabel(this))
    , m_body(new QLabel(this))
    , m_cancel(new QPushButton(tr("Annulla"), this))
    , m_confirm(new QPushButton(confirmLabel, this))
{
    setWindowTitle(title);
    setModal(true);
    applyStyle(m_title, sans(18, 700));
    m_title->setText(title);
    m_title->setWordWrap(true);
    applyStyle(m_body, sans(14, 400, color::secondary));
    m_body->setText(text);
    m_body->setWordWrap(true);

    textButton(m_cancel, {.vertical = 8, .horizontal = 14, .radius = 10});
    primaryButton(m_confirm);
    // Every question here guards something hard to take back: the focus starts on the safe
    // answer, so Enter or Space pressed without reading cancels; Escape cancels too.
    m_cancel->setAutoDefault(true);
    m_cancel->setDefault(true);
    m_cancel->setFocus(Qt::OtherFocusReason);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(10);
    layout->addWidget(m_title);
    layout->addWidget(m_body);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    setMaximumWidth(520);
}

QCoro::Task<bool> askToConfirm(QWidget *context, QString title, QString text, QString confirmLabel)
{
    if (!context)
        co_return false;
    // A child of the window, so it never outlives it.
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(title, text, confirmLabel, context->window());
    Answer answer;
    // Queued, so the coroutine resumes from the event loop and never inside the dialog's own
    // signal or destructor.
    QObject::connect(dialog, &QDialog::finished, &answer,
                     [&answer](int result) { answer.give(result == QDialog::Accepted); }, Qt::QueuedConnection);
    QObject::connect(dialog, &QObject::destroyed, &answer, [&answer] { answer.give(false); }, Qt::QueuedConnection);
    dialog->open();
    const std::optional<bool> yes = co_await qCoro(&answer, &Answer::given);
    if (dialog)
        dialog->deleteLater();
    co_return yes.value_or(false);
}

namespace {

// The message's own margins; the button's room is added at the right when it shows.
constexpr QMargins toastMargins(18, 10, 18, 10);
constexpr int toastActionGap = 10;

} // namespace

Toast::Toast(QWidget *window)
    : QLabel(window)
    , m_timer(new QTimer(this))
    , m_action(new QPushButton(this))
{
    setObjectName(QStringLiteral("toast"));
    applyStyle(this, sans(14, 500, color::white));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setContentsMargins(toastMargins);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_action->setObjectName(QStringLiteral("toastAction"));
    textButton(m_action, {.weight = 700, .color = color::lightAccent, .horizontal = 6, .ring = color::lightAccent});
    m_action->hide();
    connect(m_action, &QPushButton::clicked, this, [this] {
        if (const std::function<void()> run = m_run)
            run();
    });
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    window->installEventFilter(this);
    hide();
}

void Toast::showText(const QString &text, std::chrono::milliseconds shown, std::optional<ToastAction> action)
{
    m_timer->setInterval(shown);
    setText(text);
    // A message without a button lets clicks through to whatever it covers.
    setAttribute(Qt::WA_TransparentForMouseEvents, !action);
    m_run = action ? action->run : std::function<void()>();
    if (action)
        m_action->setText(action->label);
    m_action->setVisible(action.has_value());
    QMargins margins = toastMargins;
    if (action)
        margins.setRight(margins.right() + m_action->sizeHint().width() + toastActionGap);
    setContentsMargins(margins);
    place();
    show();
    raise();
    m_timer->start();
    // Read out at once, wherever the focus is.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    // Escape that no control in the window took closes the message.
    if (watched == parentWidget() && event->type() == QEvent::KeyPress && isVisible()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_timer->stop();
        hide();
        return true;
    }
    return QLabel::eventFilter(watched, event);
}

void Toast::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color::withOpacity(color::darkCard, 0.92));
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }
    QLabel::paintEvent(event);
}

void Toast::place()
{
    const QWidget *window = parentWidget();
    // As wide as the message, within the window; a long one wraps.
    const QMargins margins = contentsMargins();
    const int wanted = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() + 2;
    setFixedWidth(qMax(120, std::min({wanted, window->width() - 32, 560})));
    const int height = heightForWidth(this->width());
    setFixedHeight(height > 0 ? height : sizeHint().height());
    move((window->width() - this->width()) / 2, window->height() - this->height() - 24);
    if (m_action->isVisibleTo(this)) {
        const QSize button = m_action->sizeHint();
        m_action->setGeometry(this->width() - toastMargins.right() - button.width(), (this->height() - button.height()) / 2,
                              button.width(), button.height());
    }
}

namespace {

Toast *toastOf(QWidget *context)
{
    QWidget *window = context->window();
    auto *toast = window->findChild<Toast *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly);
    return toast ? toast : new Toast(window);
}

} // namespace

void showToast(QWidget *context, const QString &text, std::chrono::milliseconds shown)
{
    if (!context)
        return;
    toastOf(context)->showText(text, shown);
}

void sayNotShown(QWidget *context, const QString &path)
{
    if (!context)
        return;
    Toast *toast = toastOf(context);
    const QPointer<Toast> guard = toast;
    toast->showText(Toast::tr("Nessun file manager ha aperto:\n%1").arg(path), Toast::withActionFor,
                    ToastAction{.label = Toast::tr("Copia percorso"), .run = [guard, path] {
                                    QGuiApplication::clipboard()->setText(path);
                                    if (guard)
                                        guard->showText(Toast::tr("Percorso copiato: %1").arg(path));
                                }});
}

QCoro::Task<> revealOrSay(QWidget *context, std::function<QCoro::Task<bool>(const QString &)> reveal, QString path)
{
    const QPointer<QWidget> guard = context;
    const bool shown = co_await reveal(path);
    if (!shown && guard)
        sayNotShown(guard, path);
}

} // namespace zoradoza

#include "dialogs.moc"
