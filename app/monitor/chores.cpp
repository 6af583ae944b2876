#include "app/monitor/chores.h"

namespace zoradoza {

Chores::Chores(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    if (!m_options.checkForUpdate)
        m_options.checkForUpdate = [runner = m_options.runner] { return zoradoza::checkForUpdate(runner); };
}

void Chores::start(Remote::SummaryProvider summary)
{
    if (m_timer)
        return;
    if (m_options.startUploading)
        m_options.startUploading(std::move(summary));
    runPeriodic();
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &Chores::runPeriodic);
    m_timer->start(m_options.interval);
}

void Chores::runPeriodic()
{
    Q_EMIT foldersDue();
    checkUpdate();
}

QCoro::Task<> Chores::checkUpdate()
{
    QPointer<Chores> self(this);
    const auto check = m_options.checkForUpdate;
    std::optional<Update> result = co_await check();
    if (!self)
        co_return;
    m_update = std::move(result);
    Q_EMIT changed();
}

void Chores::offerReview(qint64 wins)
{
    // A failing store or prompt never affects the close that was counted.
    try {
        const std::shared_ptr<Preferences> prefs = m_options.preferences;
        const std::shared_ptr<ReviewPrompt> prompt = m_options.reviewPrompt;
        if (wins > 2 && !prefs->value(QStringLiteral("reviewAsked")).toBool() && prompt && prompt->available()) {
            prefs->setValue(QStringLiteral("reviewAsked"), true);
            prompt->request();
        }
    } catch (const std::exception &) {
    }
}

} // namespace zoradoza
