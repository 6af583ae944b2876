#include "app/reading/reading.h"

namespace zoradoza {

QString severityName(Severity severity)
{
    switch (severity) {
    case Severity::ok: return QStringLiteral("ok");
    case Severity::warn: return QStringLiteral("warn");
    case Severity::bad: return QStringLiteral("bad");
    }
    return QStringLiteral("ok");
}

QString findingKindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::stuck: return QStringLiteral("stuck");
    case FindingKind::idleDaemon: return QStringLiteral("idleDaemon");
    case FindingKind::runawayAgent: return QStringLiteral("runawayAgent");
    case FindingKind::waitLoop: return QStringLiteral("waitLoop");
    case FindingKind::swap: return QStringLiteral("swap");
    case FindingKind::forgottenServer: return QStringLiteral("forgottenServer");
    case FindingKind::busyContainer: return QStringLiteral("busyContainer");
    case FindingKind::memoryGrowth: return QStringLiteral("memoryGrowth");
    case FindingKind::heat: return QStringLiteral("heat");
    }
    return QStringLiteral("stuck");
}

} // namespace zoradoza
