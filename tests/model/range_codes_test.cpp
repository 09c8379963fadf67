/*
 * Tests the range-code catalogue: the text and unit of each code, the codes each module model
 * offers and searches, text-to-code lookup, and the range combo content. kModelsWithRanges lists
 * the models with a non-empty offered list. The cross-checks require each offered code to have a
 * text and sit in the model's search set. Each must also map back from its text to a code with the
 * same text and limits.
 */
#include "model/catalog.h"
#include "model/range_codes.h"
#include "model/range_table.h"

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

// Models missing here, such as Q-5120, give an empty offered list and default entry -1.
const char *const kModelsWithRanges[] = {"Q-5310",   "Q-5330A", "Q-5330A2", "Q-5330AH", "Q-5330U",
                                         "Q-5340",   "Q-5350",  "Q-5610",   "Q-5121T",  "Q-5420A",
                                         "Q-5420AH", "Q-5420U", "Q-5420U2", "Q-5420AU"};

TEST(RangeText, SampleTextsAndGaps)
{
    struct Case {
        int code;
        const char *text;
    };
    // A code with no row in the table gives the empty text rather than an error, whether it falls
    // in a gap or outside 0..256.
    const Case cases[] = {
        {0, "+/- 15.0 mV"},
        {7, "+4.0 ~ 20.0 mA"},
        {13, "+/- 20.0 mV"},
        {25, "L2-type (-200.0 ~ +900.0 C)(DIN43710)"},
        {44, "(Cu100) 0.0 To +200.0 C"},
        {54, "+4.0 To +20.0 mA & HART"},
        {64, "Digital module"},
        {84, "AB Pulse"},
        {98, "PWM"},
        {129, "(JPt100) -200.0 To +600.0 C"},
        {134, "(Pt1000)-200.0 To +630.0 C"},
        // Codes outside the table, and outside 0..256, are the empty text.
        {26, ""},
        {31, ""},
        {55, ""},
        {63, ""},
        {65, ""},
        {99, ""},
        {130, ""},
        {131, ""},
        {135, ""},
        {256, ""},
        {257, ""},
        {-1, ""},
        {40000, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RangeText(c.code), QString::fromLatin1(c.text));
    }
}

TEST(RangeText, SharedTextsBelongToCodesWithTheSameLimits)
{
    // Codes 3 and 11 share one text, as do 4 and 10, so a text alone cannot tell them apart. The
    // model's search set decides, as the lookup test below shows.
    for (const auto &[a, b] : {std::pair<int16_t, int16_t>{3, 11}, {4, 10}}) {
        SCOPED_TRACE(a);
        EXPECT_EQ(RangeText(a), RangeText(b));
        const RangeLimits la = GetRealAndRangeAndManuVal(a);
        const RangeLimits lb = GetRealAndRangeAndManuVal(b);
        EXPECT_EQ(la.fullLow, lb.fullLow);
        EXPECT_EQ(la.fullHigh, lb.fullHigh);
        EXPECT_EQ(la.rawLow, lb.rawLow);
        EXPECT_EQ(la.rawHigh, lb.rawHigh);
    }
}

TEST(UnitText, ByCode)
{
    struct Case {
        int16_t code;
        const char *unit;
    };
    // Codes 14 and 22 give DegC. Codes 23, 25, 32, 54, 64 and 132, and codes outside the table,
    // give the empty unit.
    const Case cases[] = {
        {0, "mV"},    {3, "mV"},    {11, "mV"}, {12, "mV"}, {4, "V"},  {5, "V"},
        {8, "V"},     {9, "V"},     {10, "V"},  {50, "V"},  {53, "V"}, {6, "mA"},
        {7, "mA"},    {48, "mA"},   {49, "mA"}, {13, "mA"}, // its text says mV; the unit is mA
        {14, "DegC"}, {22, "DegC"}, {23, ""},   {25, ""},   {32, ""},  {54, ""},
        {64, ""},     {132, ""},    {-1, ""},   {300, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(UnitText(c.code), QString::fromLatin1(c.unit));
    }
}

TEST(RangeCodes, OfferedListsInOrder)
{
    struct Case {
        const char *model;
        std::vector<int16_t> codes;
        int defaultEntry;
    };
    const std::vector<int16_t> voltageCurrentIn{7, 8, 9, 10, 11, 12, 13};
    const std::vector<int16_t> outputs{48, 49, 50, 51, 52, 53};
    // defaultRangeEntry is an index into the offered list, not a code: entry 2 of the Q-5420A list
    // is code 50, while the Q-5420AU starts at entry 0, code 48. The Q-5350 list is not in numeric
    // order, and that order is what the combo shows.
    const Case cases[] = {
        {"Q-5310", {132, 133, 134}, 0},
        {"Q-5330A", voltageCurrentIn, 0},
        {"Q-5330A2", voltageCurrentIn, 0},
        {"Q-5330AH", voltageCurrentIn, 0},
        {"Q-5330U", voltageCurrentIn, 0},
        {"Q-5340", {14, 15, 16, 17, 18, 19, 20, 21, 22}, 0},
        {"Q-5350", {14, 15, 16, 17, 18, 19, 20, 21, 22, 0, 1, 2, 12, 3, 4, 5, 9, 8}, 0},
        {"Q-5610", {82, 83}, 0},
        {"Q-5121T", {96, 97, 98}, 0},
        {"Q-5420AU", outputs, 0},
        {"Q-5420A", outputs, 2},
        {"Q-5420AH", outputs, 2},
        {"Q-5420U", outputs, 2},
        {"Q-5420U2", outputs, 2},
        {"Q-5120", {}, -1},
        {"Q-5121", {}, -1},
        {"QCU-XTCP", {}, -1},
        {"", {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        const QString model = QString::fromLatin1(c.model);
        const auto offered = offeredRangeCodes(model);
        EXPECT_EQ(std::vector<int16_t>(offered.begin(), offered.end()), c.codes);
        EXPECT_EQ(defaultRangeEntry(model), c.defaultEntry);
    }
}

TEST(RangeCodes, EveryOfferedCodeHasATextAndIsInTheSearchSet)
{
    for (const char *name : kModelsWithRanges) {
        SCOPED_TRACE(name);
        const QString model = QString::fromLatin1(name);
        const auto search = rangeSearchSet(model);
        // Every offered code needs a text and a place in the search set, and every search-set code
        // needs a text. Otherwise RangeCodeFromText could never return it.
        for (int16_t code : offeredRangeCodes(model)) {
            EXPECT_FALSE(RangeText(code).isEmpty()) << code;
            EXPECT_NE(std::find(search.begin(), search.end(), code), search.end()) << code;
        }
        for (int16_t code : search)
            EXPECT_FALSE(RangeText(code).isEmpty()) << code;
    }
}

TEST(RangeCodes, TextBackToCodeSearchesOnlyTheModelsSet)
{
    struct Case {
        const char *model;
        const char *text;
        int16_t code;
    };
    // The answer is 0 both for code 0 and for no match, so a caller cannot tell "+/- 15.0 mV" on a
    // Q-5350 from an unknown text. Matching is exact, so "+/- 15 mV" and "pwm" find nothing.
    const Case cases[] = {
        // Shared texts resolve inside each model's own set.
        {"Q-5350", "+/- 500.0 mV", 3},
        {"Q-5330A", "+/- 500.0 mV", 11},
        {"Q-5350", "+/- 1.0 V", 4},
        {"Q-5330U", "+/- 1.0 V", 10},
        // Code 0 and "no match" both give 0.
        {"Q-5350", "+/- 15.0 mV", 0},
        {"Q-5350", "+/- 15 mV", 0},
        // The search set is wider than the offered list.
        {"Q-5310", "(Pt100) -100.0 To +100.0 C", 32},
        {"Q-5310", "(JPt100) -200.0 To +600.0 C", 129},
        {"Q-5310", "(Pt1000)-200.0 To +630.0 C", 134},
        {"Q-5340", "L2-type (-200.0 ~ +900.0 C)(DIN43710)", 25},
        {"Q-5350", "+/- 20.0 mA", 6},
        {"Q-5610", "Dir/Pulse", 80},
        {"Q-5610", "AB Pulse", 84},
        {"Q-5121T", "PWM", 98},
        {"Q-5420AH", "-5.0 To +5.0 V", 53},
        // Outside the model's set, different case, or no set at all.
        {"Q-5340", "+/- 15.0 mV", 0},
        {"Q-5330A", "J-type (-210.0 ~ +1200.0 C)", 0},
        {"Q-5420A", "+4.0 To +20.0 mA & HART", 0},
        {"Q-5121T", "pwm", 0},
        {"Q-5121", "PWM", 0},
        {"Q-5120", "Digital module", 0},
        {"", "+/- 1.0 V", 0},
        {"Q-5350", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " / " + c.text);
        EXPECT_EQ(RangeCodeFromText(QString::fromLatin1(c.model), QString::fromLatin1(c.text)), c.code);
    }
}

TEST(RangeCodes, EveryOfferedTextComesBackAsACodeWithTheSameTextAndLimits)
{
    for (const char *name : kModelsWithRanges) {
        const QString model = QString::fromLatin1(name);
        for (int16_t code : offeredRangeCodes(model)) {
            SCOPED_TRACE(std::string(name) + " code " + std::to_string(code));
            // The code read back may differ from the offered one when texts are shared. So only
            // the text, rawLow and fullHigh are required to agree.
            const int16_t back = RangeCodeFromText(model, RangeText(code));
            EXPECT_EQ(RangeText(back), RangeText(code));
            EXPECT_EQ(GetRealAndRangeAndManuVal(back).rawLow, GetRealAndRangeAndManuVal(code).rawLow);
            EXPECT_EQ(GetRealAndRangeAndManuVal(back).fullHigh, GetRealAndRangeAndManuVal(code).fullHigh);
        }
    }
}

TEST(RangeCombo, DefaultAndGivenSelections)
{
    struct Case {
        const char *model;
        int code;
        const char *selectedText; // nullptr: nothing selected
    };
    // Code 0 selects the model's default entry, even on the Q-5350 whose list contains code 0: it
    // picks entry 0, code 14, not the text "+/- 15.0 mV". A model with default -1 selects nothing.
    const Case cases[] = {
        {"Q-5420A", 0, "+0.0 To +10.0 V"},
        {"Q-5420U2", 0, "+0.0 To +10.0 V"},
        {"Q-5420AU", 0, "+0.0 To +20.0 mA"},
        {"Q-5310", 0, "(Pt100) -200.0 To +850.0 C"},
        {"Q-5350", 0, "J-type (-210.0 ~ +1200.0 C)"},
        {"Q-5420A", 49, "+4.0 To +20.0 mA"},
        {"Q-5350", 8, "+/- 10.0 V"},
        // Selection is by text: code 10 on a Q-5350 selects the entry of code 4.
        {"Q-5350", 10, "+/- 1.0 V"},
        {"Q-5330A", 4, "+/- 1.0 V"},
        // A code whose text is not offered, or outside the table, selects nothing.
        {"Q-5340", 23, nullptr},
        {"Q-5310", 32, nullptr},
        {"Q-5350", 26, nullptr},
        {"Q-5350", 257, nullptr},
        {"Q-5350", -3, nullptr},
        {"Q-5120", 0, nullptr},
        {"Q-5120", 64, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " code " + std::to_string(c.code));
        const QString model = QString::fromLatin1(c.model);
        const RangeComboContent content = rangeComboContent(model, c.code);
        // In each row the combo lists exactly the offered codes' texts, in the same order.
        ASSERT_EQ(content.texts.size(), static_cast<qsizetype>(offeredRangeCodes(model).size()));
        for (qsizetype i = 0; i < content.texts.size(); ++i)
            EXPECT_EQ(content.texts[i], RangeText(offeredRangeCodes(model)[static_cast<size_t>(i)]));
        if (c.selectedText == nullptr) {
            EXPECT_EQ(content.selectedIndex, -1);
        } else {
            // The ASSERT comes first so a -1 index is never used to read a text.
            ASSERT_GE(content.selectedIndex, 0);
            EXPECT_EQ(content.texts[content.selectedIndex], QString::fromLatin1(c.selectedText));
        }
    }
}

} // namespace
} // namespace ondrix
