/*
 * Checks three helpers behind the net id box against tables of input and expected output.
 * netIdAfterEntry keeps text whose leading number lies from 1 to 247 and otherwise yields "1".
 * entryLeadingNumber reads the number at the start of text or gives nothing. addressKeyAccepted
 * decides which typed keys the address box lets through.
 */
#include "shell/net_id_entry.h"

#include <gtest/gtest.h>

using namespace ondrix;

TEST(NetIdEntry, BoxResetsToOneOutsideTheUnitRange)
{
    // The leading number decides: " 5" and "7x" are kept as typed, while "0.5" is below 1 and
    // "248" is above 247, so both become "1".
    const std::pair<QString, QString> cases[] = {
        {"", "1"},     {"0", "1"},     {"248", "1"},   {"-3", "1"},  {"abc", "1"},
        {"247", "247"}, {"1", "1"},     {"12", "12"},   {" 5", " 5"}, {"7x", "7x"},
        {"0.5", "1"},  {"246.9", "246.9"},
    };
    for (const auto &[entered, kept] : cases)
        EXPECT_EQ(netIdAfterEntry(entered), kept) << entered.toStdString();
}

TEST(NetIdEntry, LeadingNumberReadsTheNumberAtTheStart)
{
    struct Case {
        QString text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"12", 12},      {"  3.5V", 3.5}, {"-2", -2},    {"1e2", 100}, {"1e", 1},
        {"abc", std::nullopt}, {"", std::nullopt}, {".", std::nullopt}, {"+.5", 0.5}, {"4-5", 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(entryLeadingNumber(c.text), c.value) << c.text.toStdString();
}

TEST(NetIdEntry, KeyFilterPassesDigitsDotAndEditingKeys)
{
    // The empty key, backspace and return count as editing keys and pass. A two-character text
    // such as "12" is refused like a letter.
    for (const QString key : {"0", "9", ".", "\b", "\r", ""})
        EXPECT_TRUE(addressKeyAccepted(key)) << key.toStdString();
    for (const QString key : {"a", "-", " ", ",", "\x16", "12"})
        EXPECT_FALSE(addressKeyAccepted(key)) << key.toStdString();
}
