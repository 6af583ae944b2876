#pragma once

#include <QChar>
#include <QStringView>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

// Reading the numbers and lines of the macOS tools' text, shared by the parser of each tool.
// Defined here so that the readers of every row can inline them: they run once per column of
// every process of every reading.
namespace zoradoza::tooltext {

// Non-negative decimal integer, digits only (surrounding white space allowed). Anything else,
// including a value beyond the 64-bit range, is none. Out of line: the rare general case.
std::optional<qint64> readAnyCount(QStringView text);

// Throws Error naming the tool and the column that holds `text`, which is not a count.
[[noreturn]] void notACount(QStringView text, QStringView tool, QStringView what);

// readAnyCount, with the case of nearly every column inline (the general reading is kept out of
// line for that): bare digits, at most 18 of them, which always fit in 64 bits.
inline std::optional<qint64> readCount(QStringView text)
{
    if (text.isEmpty() || text.size() > 18)
        return readAnyCount(text);
    qint64 value = 0;
    for (const QChar c : text) {
        const unsigned digit = c.unicode() - unsigned(u'0');
        if (digit > 9)
            return readAnyCount(text);
        value = value * 10 + digit;
    }
    return value;
}

inline qint64 needCount(QStringView text, QStringView tool, QStringView what)
{
    if (const auto value = readCount(text))
        return *value;
    notACount(text, tool, what);
}

// Plain decimals of at most 15 digits, such as 12.5, 0.0, 412 or .5, which is what the tools print;
// the decimal sign may be a comma (12,5), as the tools print it in a locale that has one.
// Read as an integer divided by a power of ten: both are exact in a double, so the one division
// rounds exactly as a full conversion does. Anything else is none.
inline std::optional<double> plainDecimal(QStringView text)
{
    // Exact powers of ten, up to the most decimals 15 digits can have.
    static constexpr double tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qint64 digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (const QChar c : text) {
        const unsigned digit = c.unicode() - unsigned(u'0');
        if (digit <= 9) {
            if (++count > 15)
                return std::nullopt;
            digits = digits * 10 + digit;
            decimals += point ? 1 : 0;
        } else if ((c == u'.' || c == u',') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0)
        return std::nullopt;
    return double(digits) / tens[decimals];
}

// A decimal number such as 12.5 or 12,5; none when unreadable or not finite. Read with from_chars:
// Qt's locale-aware conversion costs more than the rest of a ps line together.
inline std::optional<double> readDouble(QStringView text)
{
    if (const auto plain = plainDecimal(text))
        return plain;
    std::array<char, 64> ascii{};
    if (text.isEmpty() || text.size() > qsizetype(ascii.size()))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7f)
            return std::nullopt;
        ascii[std::size_t(i)] = c == u',' ? '.' : char(c);
    }
    double value = 0;
    const char *end = ascii.data() + text.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The position of the first `c` in `text` from `from` on, or the size of `text`. A plain loop for
// short texts such as an etime, where Qt's general search costs more than the text is long.
inline qsizetype shortFind(QStringView text, char16_t c, qsizetype from = 0)
{
    return std::find(text.begin() + from, text.end(), QChar(c)) - text.begin();
}

inline std::optional<qint64> unitFactor(QChar unit)
{
    switch (unit.unicode()) {
    case u'B': return Q_INT64_C(1);
    case u'K': return Q_INT64_C(1024);
    case u'M': return Q_INT64_C(1048576);
    case u'G': return Q_INT64_C(1073741824);
    case u'T': return Q_INT64_C(1099511627776);
    default: return std::nullopt;
    }
}

// number × unit, to the nearest byte with halves away from zero; none when unreadable or
// beyond the 64-bit range.
inline std::optional<qint64> readSize(QStringView number, QChar unit)
{
    const auto factor = unitFactor(unit);
    const auto value = readDouble(number);
    if (!factor || !value || *value < 0)
        return std::nullopt;
    const double bytes = std::round(*value * static_cast<double>(*factor));
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (!(bytes < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(bytes);
}

// The pieces of `text` between line feeds, as splitting it on "\n" gives them. A plain search per
// line: the general tokenizer costs more than reading a short line.
class Lines
{
public:
    explicit Lines(QStringView text) : m_text(text) {}

    struct End
    {
    };

    class Iterator
    {
    public:
        explicit Iterator(QStringView text) : m_rest(text) { ++*this; }
        QStringView operator*() const { return m_line; }
        bool operator!=(End) const { return !m_done; }
        Iterator &operator++()
        {
            if (m_last) {
                m_done = true;
                return *this;
            }
            const qsizetype feed = m_rest.indexOf(u'\n');
            m_last = feed < 0;
            m_line = m_last ? m_rest : m_rest.first(feed);
            m_rest = m_last ? QStringView() : m_rest.sliced(feed + 1);
            return *this;
        }

    private:
        QStringView m_rest;
        QStringView m_line;
        bool m_last = false;
        bool m_done = false;
    };

    Iterator begin() const { return Iterator(m_text); }
    End end() const { return {}; }

private:
    QStringView m_text;
};

inline Lines lines(QStringView text)
{
    return Lines(text);
}

// How many pieces lines() gives, to size a map built from them. A plain loop the compiler does
// several characters at a time: Qt's count goes one by one.
inline qsizetype lineCount(QStringView text)
{
    qsizetype feeds = 0;
    for (const QChar c : text)
        feeds += c == u'\n' ? 1 : 0;
    return feeds + 1;
}

// The ps and top rows are read by hand rather than with their regular expressions: those
// matches cost more than everything else done with a row. The readers accept exactly the lines
// the expressions would, with the same columns, so the character classes are the expressions'
// own: \s is one of tab, line feed, vertical tab, form feed, carriage return and space, and \d
// an ASCII digit.
constexpr bool isBlank(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

constexpr bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// [\d.,]: a decimal with a point or a comma
constexpr bool isDecimal(char16_t c)
{
    return isDigit(c) || c == u'.' || c == u',';
}

constexpr bool isPrintedChar(char16_t c)
{
    return !isBlank(c);
}

// The end of the run of characters from `at` on that `keep` accepts.
template<typename Keep>
inline qsizetype runEnd(QStringView line, qsizetype at, Keep keep)
{
    while (at < line.size() && keep(line[at].unicode()))
        ++at;
    return at;
}

// The regular expression engine refuses text that is not well-formed UTF-16 (a lone surrogate),
// so no expression matches such a line; the readers skip it too. Looked at closely only when a
// surrogate is there at all.
inline bool wellFormed(QStringView line)
{
    // No early exit and no bool, so that the compiler looks at several characters at a time.
    unsigned surrogates = 0;
    for (const QChar c : line)
        surrogates |= unsigned((c.unicode() & 0xf800) == 0xd800);
    return surrogates == 0 || line.isValidUtf16();
}

} // namespace zoradoza::tooltext
