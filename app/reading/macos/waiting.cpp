#include "app/reading/macos/waiting.h"

#include "app/reading/parsers/tooltext.h"

#include <QRegularExpression>

namespace zoradoza {

std::optional<double> parsePmsetTherm(QStringView text)
{
    // "\tCPU_Speed_Limit \t= 100": the latest notification's value, the last one printed.
    static const QRegularExpression limit(QStringLiteral(R"(^\s*CPU_Speed_Limit\s*=\s*(\d+)\s*$)"),
                                          QRegularExpression::MultilineOption);
    std::optional<double> share;
    for (auto it = limit.globalMatch(text); it.hasNext();) {
        const auto percent = tooltext::readCount(it.next().capturedView(1));
        if (percent && *percent <= 100)
            share = double(*percent) / 100.0;
    }
    return share;
}

std::optional<int> parsePressureLevel(QStringView text)
{
    static const QRegularExpression level(QStringLiteral(R"(^\s*kern\.memorystatus_vm_pressure_level:\s*(\d+)\s*$)"),
                                          QRegularExpression::MultilineOption);
    const auto match = level.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto value = tooltext::readCount(match.capturedView(1));
    if (!value || (*value != 1 && *value != 2 && *value != 4))
        return std::nullopt;
    return int(*value);
}

} // namespace zoradoza
