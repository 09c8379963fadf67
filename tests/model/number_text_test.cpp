/*
 * Pins how readLeadingNumber and readWholeNumber read numbers from text under the rules of three
 * callers. The default rules allow exponents, a hex marker and blanks inside the number. The
 * analog-answer rules drop the hex marker, and the page-entry rules also drop exponents and inner
 * blanks.
 */
#include "model/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ondrix
{
namespace
{

// The rules of each place that reads numbers.
const NumberTextRules kSettingsFile{};
const NumberTextRules kAnalogAnswer{.hexMarker = false};
const NumberTextRules kPageEntry{.exponent = false, .hexMarker = false, .blanksInside = false};

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NumberText, LeadingNumberUnderEachPlacesRules)
{
    // readLeadingNumber reads the number at the start of the text and gives 0 where there is none.
    // With inner blanks allowed, tabs and newlines count as blanks, so "\t1\n2" is 12, though page
    // rules give 0. D works as an exponent marker, and a dangling e or e+ is dropped. A huge
    // exponent gives plus or minus infinity and a tiny one gives 0; page rules stop before the
    // marker.
    const struct {
        const char *text;
        double settingsFile;
        double analogAnswer;
        double pageEntry;
    } cases[] = {
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"-", 0, 0, 0},
        {".", 0, 0, 0},
        {"12.5mA", 12.5, 12.5, 12.5},
        {"-3.25", -3.25, -3.25, -3.25},
        {"+4", 4, 4, 4},
        {".5", 0.5, 0.5, 0.5},
        {"1.", 1, 1, 1},
        {"  7", 7, 7, 7},
        {"1 2", 12, 12, 1},
        {"\t1\n2", 12, 12, 0},
        {"1,5", 1, 1, 1},
        {"1e2", 100, 100, 1},
        {"1.5D1", 15, 15, 1.5},
        {"2e", 2, 2, 2},
        {"2e+", 2, 2, 2},
        {"&H1F", 31, 0, 0},
        {"&hFFFF", -1, 0, 0},
        {"&H", 0, 0, 0},
        {"5e-999", 0, 0, 5},
        {"1e999", kInf, kInf, 1},
        {"-1e999", -kInf, -kInf, -1},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(readLeadingNumber(text, kSettingsFile), c.settingsFile) << c.text;
        EXPECT_EQ(readLeadingNumber(text, kAnalogAnswer), c.analogAnswer) << c.text;
        EXPECT_EQ(readLeadingNumber(text, kPageEntry), c.pageEntry) << c.text;
    }
}

TEST(NumberText, WholeNumberTakesAllOfTheTextOrNothing)
{
    // readWholeNumber gives nullopt unless the whole text, blanks around it aside, is one number,
    // so "1e" is rejected though the leading read gives 2. The hex rows fit a signed 16-bit
    // reading up to four digits (FFFF is -1) and a signed 32-bit one beyond; nine digits are
    // rejected.
    const struct {
        const char *text;
        std::optional<double> value;
        std::optional<double> withoutExponentOrHex;
    } cases[] = {
        {"0", 0, 0},
        {" 12 ", 12, 12},
        {"-2.5", -2.5, -2.5},
        {"1e3", 1000, std::nullopt},
        {"1.5D1", 15, std::nullopt},
        {"&H10", 16, std::nullopt},
        {"&HFFFF", -1, std::nullopt},
        {"&H10000", 65536, std::nullopt},
        {"&HFFFFFFFF", -1, std::nullopt},
        {"&H123456789", std::nullopt, std::nullopt},
        {"&H", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"1e-999", 0, std::nullopt},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(readWholeNumber(text), c.value) << c.text;
        EXPECT_EQ(readWholeNumber(text, {.exponent = false, .hexMarker = false}), c.withoutExponentOrHex)
            << c.text;
    }
    EXPECT_EQ(readWholeNumber(QStringLiteral("1e999")), kInf);
}

} // namespace
} // namespace ondrix
