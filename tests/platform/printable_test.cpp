#include "app/platform/printable.h"

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

struct PrintableCase
{
    QString text;
    QString shown;
};

TEST(Printable, EveryControlCharacterShowsAsAQuestionMark)
{
    const PrintableCase cases[] = {
        {u"Firefox"_qs, u"Firefox"_qs},
        // A window title set and the screen cleared, by ESC and by the one-byte C1 introducer.
        {u"\x1b]0;PWNED\x07\x1b[2Jx"_qs, u"?]0;PWNED??[2Jx"_qs},
        {u"\u009b31mred\u0085"_qs, u"?31mred?"_qs},
        {u"a\tb\rc\nd\x7f"_qs, u"a?b?c?d?"_qs},
        // Printable text outside ASCII stays as it is, the no-break space included.
        {u"Più\u00a0veloce ✓"_qs, u"Più\u00a0veloce ✓"_qs},
        {QString(), QString()},
    };
    for (const PrintableCase &row : cases)
        EXPECT_EQ(printable(row.text), row.shown) << row.text.toStdString();
}

TEST(Printable, LinesKeepTheirBreaks)
{
    EXPECT_EQ(printableLines("one\x1b[2J\ntwo\r\n\n"), QByteArray("one?[2J\ntwo?\n\n"));
    EXPECT_EQ(printableLines("\xc2\x9b" "31m\n"), QByteArray("?31m\n"));
}

} // namespace
} // namespace zoradoza
