/*
 * Tests the two entry rules for the address boxes: the network id text left once a box loses
 * focus, and which keys the boxes accept.
 */
#include "shell/address_entry_rules.h"

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

TEST(AddressEntryRules, NetIdAfterFocusLost)
{
    // Text from 1 to 247 is kept exactly as typed, leading zeros included. Empty text, 0, a
    // negative number or anything above 247 falls back to 1.
    const struct {
        QString text;
        QString afterFocusLost;
    } rows[] = {
        {"", "1"}, {"0", "1"}, {"1", "1"}, {"247", "247"}, {"248", "1"}, {"012", "012"}, {"-4", "1"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(netIdAfterFocusLost(row.text), row.afterFocusLost) << row.text.toStdString();
}

TEST(AddressEntryRules, KeyFilter)
{
    // Digits, the dot and the Return, Enter and Backspace keys pass; letters, minus, space and
    // comma do not.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Backspace),
                          int(Qt::Key_Period), int(Qt::Key_0), int(Qt::Key_9)})
        EXPECT_TRUE(entryKeyAccepted(key)) << key;
    for (const int key : {int(Qt::Key_A), int(Qt::Key_Minus), int(Qt::Key_Space), int(Qt::Key_Comma)})
        EXPECT_FALSE(entryKeyAccepted(key)) << key;
}

} // namespace
} // namespace ondrix
