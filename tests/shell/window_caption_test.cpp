/*
 * Checks the fixed caption and About texts character for character, including their leading,
 * doubled and trailing blanks, and the formatting of a version held in hundredths.
 */
#include "shell/window_caption.h"

#include <gtest/gtest.h>

using namespace ondrix;

TEST(WindowCaption, CaptionsKeepTheirBlanks)
{
    EXPECT_EQ(mainWindowCaption(CaptionMode::Plain), " Ondrix-40 Utility  ver 3.2.3 ");
    EXPECT_EQ(mainWindowCaption(CaptionMode::Online), " Ondrix-40 Utility  ver 3.2.3 (Online Mode)");
    EXPECT_EQ(mainWindowCaption(CaptionMode::Offline), " Ondrix-40 Utility  ver 3.2.3 (Offline Mode)");
    EXPECT_EQ(aboutVersionLabel(), "Version:  3.2.3   ");
    EXPECT_EQ(aboutDateLabel(), "  2014/04/22");
}

TEST(WindowCaption, HundredthsVersions)
{
    // Values are hundredths: 105 gives 1.05v, and -5 gives -0.05v, which keeps the sign even
    // though the whole part is 0. The int16 ends give 327.67v and -327.68v.
    const std::pair<int, QString> cases[] = {
        {0, "0.00v"}, {300, "3.00v"}, {105, "1.05v"},     {203, "2.03v"},
        {5, "0.05v"}, {-5, "-0.05v"}, {32767, "327.67v"}, {-32768, "-327.68v"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(hundredthsVersionText(value), text) << value;
}
