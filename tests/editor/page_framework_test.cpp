// The parts every page shares: row layout, the number texts, which fields a
// Download carries, and the duplex copy.
#include "editor/download_relevance.h"
#include "editor/duplex_copy.h"
#include "editor/entry_number.h"
#include "editor/field_descriptor.h"
#include "editor/row_layout.h"
#include "model/record_operations.h"

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

TEST(RowLayout, CaptionsAndSecondTabFollowTheClampedChannelCount)
{
    struct Case {
        int channels;
        int rows;
        const char *caption;
        bool second;
    };
    const Case cases[] = {
        {16, 16, "Ch0~Ch7", true},
        {8, 8, "Ch0~Ch7", false},
        {5, 5, "Ch0~Ch4", false},
        {9, 9, "Ch0~Ch7", true},
        {1, 1, "Ch0~Ch0", false},
        {0, 0, "Ch0~Ch-1", false},
        // A settings file can give any 16-bit count: the page has 16 rows.
        {300, 16, "Ch0~Ch7", true},
        {-5, 0, "Ch0~Ch-1", false},
        {32767, 16, "Ch0~Ch7", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channels);
        // The row count is the channel count clamped to 0..16. The first caption ends at the last
        // of the first eight rows, so 5 channels give Ch0~Ch4 and 0 or fewer give Ch0~Ch-1. The
        // second tab appears only past eight rows.
        const RowLayout layout = channelRowLayout(c.channels, 16);
        EXPECT_EQ(layout.rowsInUse, c.rows);
        EXPECT_EQ(layout.firstTabCaption, QLatin1String(c.caption));
        EXPECT_EQ(layout.secondTabShown, c.second);
    }
}

TEST(EntryNumbers, ValueFormatsAndWholeNumbers)
{
    // entryTextValue reads the decimal number that leads the text after blanks, ignores the rest,
    // and gives 0 when no number starts the text. entryNumber needs the whole trimmed text to be a
    // number and is empty otherwise.
    EXPECT_EQ(entryTextValue(QStringLiteral("  12.5abc")), 12.5);
    EXPECT_EQ(entryTextValue(QStringLiteral("abc")), 0.0);
    EXPECT_EQ(entryTextValue(QStringLiteral("-3")), -3.0);
    EXPECT_EQ(entryNumber(QStringLiteral(" -2.5 ")), -2.5);
    EXPECT_FALSE(entryNumber(QStringLiteral("abc")));
    EXPECT_FALSE(entryNumber(QStringLiteral("12abc")));
    EXPECT_FALSE(entryNumber(QString()));
    // A box takes a plain decimal number: what the settings file reads as
    // an exponent, a hexadecimal number or blanks inside the number is not.
    EXPECT_EQ(entryTextValue(QStringLiteral("1e2")), 1.0);
    EXPECT_EQ(entryTextValue(QStringLiteral("&H10")), 0.0);
    EXPECT_EQ(entryTextValue(QStringLiteral("1 2")), 1.0);
    EXPECT_FALSE(entryNumber(QStringLiteral("1e2")));
    EXPECT_FALSE(entryNumber(QStringLiteral("&H10")));
    // oneDecimalText rounds to one decimal and drops the sign of zero: -0.01 gives 0.0, 21.55
    // gives 21.6, and 1234567.0 keeps plain digits.
    EXPECT_EQ(oneDecimalText(2), QStringLiteral("2.0"));
    EXPECT_EQ(oneDecimalText(-270), QStringLiteral("-270.0"));
    EXPECT_EQ(oneDecimalText(0.24), QStringLiteral("0.2"));
    EXPECT_EQ(oneDecimalText(21.55), QStringLiteral("21.6"));
    EXPECT_EQ(oneDecimalText(-0.01), QStringLiteral("0.0"));
    EXPECT_EQ(oneDecimalText(1234567.0), QStringLiteral("1234567.0"));
    // The message of a refused text: the range, after a word on a text
    // that is no number at all.
    const QString range = QStringLiteral("IOM 0 Alarm Val. Range: 2mA ~ 22mA");
    const std::pair<const char *, const char *> refusals[] = {
        {"23", ""},
        {"", ""},
        {"  ", ""},
        {"-", "\"-\" is not a number. "},
        {"21xyz", "\"21xyz\" is not a number. "},
        {" 2.5.1 ", "\"2.5.1\" is not a number. "},
        {"1e2", "\"1e2\" is not a number. "},
    };
    // Empty text, blank text and well-formed numbers out of range get the range alone. Any other
    // text is trimmed, quoted and noted before the range.
    for (const auto &[text, note] : refusals)
        EXPECT_EQ(entryRefusalText(QLatin1String(text), range), QLatin1String(note) + range) << text;
    // shortestNumberText drops a zero fraction, so 2 prints as 2, not 2.0.
    EXPECT_EQ(shortestNumberText(2), QStringLiteral("2"));
    EXPECT_EQ(shortestNumberText(-2.5), QStringLiteral("-2.5"));
}

TEST(FieldNames, ControlArraysAndCommandLineNames)
{
    // A control array member is the base name plus an underscore and the index. A command-line
    // name is lower case, with blanks turned to hyphens and a trailing parenthesised unit dropped.
    EXPECT_EQ(controlArrayName(QStringLiteral("txtCAIHighAlarm"), 3), QStringLiteral("txtCAIHighAlarm_3"));
    EXPECT_EQ(cliFieldName(QStringLiteral("High Alarm")), QStringLiteral("high-alarm"));
    EXPECT_EQ(cliFieldName(QStringLiteral("LPF Interval (us)")), QStringLiteral("lpf-interval"));
    EXPECT_EQ(cliFieldName(QStringLiteral("FilterMode")), QStringLiteral("filtermode"));
}

TEST(DownloadRelevance, CommandsAModuleIsSent)
{
    // The command set depends on the model and on the second argument: Q-5350 includes 82 at 301
    // but not at 300, and 64 is in the set of Q-5420AU but not Q-5420A.
    const std::set<int> ai = downloadCommandsFor(QStringLiteral("Q-5330A"), 301);
    EXPECT_TRUE(ai.count(66) && ai.count(67) && ai.count(16) && ai.count(17));
    EXPECT_FALSE(ai.count(82)) << "the filter mode of a Q-5330A stays in the file";
    EXPECT_TRUE(downloadCommandsFor(QStringLiteral("Q-5350"), 301).count(82));
    EXPECT_FALSE(downloadCommandsFor(QStringLiteral("Q-5350"), 300).count(82));
    EXPECT_FALSE(downloadCommandsFor(QStringLiteral("Q-5420A"), 300).count(64));
    EXPECT_TRUE(downloadCommandsFor(QStringLiteral("Q-5420AU"), 300).count(64));
}

TEST(DownloadRelevance, OnlyWhatADownloadSendsCounts)
{
    NodeConfig real;
    real.Module[2] = QStringLiteral("Q-5330A");
    real.AIChannel[2] = 8;
    NodeConfig setting = real;
    // Starting from identical copies, one field changes at a time. A field not sent for this
    // model, the version, and an alarm past channel 7 all leave the result false; a sent alarm or
    // the redundancy pairing makes it true.
    EXPECT_FALSE(downloadWouldChange(setting, real, 2));
    setting.AIDigitalFilterMode[2] = 1; // not sent to this model
    setting.Version[2] = 7;
    EXPECT_FALSE(downloadWouldChange(setting, real, 2));
    setting.HighAlarmVal[2][7] = 5;
    EXPECT_TRUE(downloadWouldChange(setting, real, 2));
    // The channel 7 alarm is put back first, so only the channel 8 change is judged.
    setting.HighAlarmVal[2][7] = real.HighAlarmVal[2][7];
    setting.HighAlarmVal[2][8] = 5; // beyond the channels sent
    EXPECT_FALSE(downloadWouldChange(setting, real, 2));
    setting.RedundancyToSlot[2] = 1;
    EXPECT_TRUE(downloadWouldChange(setting, real, 2));
}

TEST(DuplexCopy, CopiesEvenToOddAndMarksAChangedPartner)
{
    Station station;
    for (size_t s : {size_t(2), size_t(3)}) {
        station.ConfigReal.Module[s] = QStringLiteral("Q-5330A");
        station.ConfigReal.AIChannel[s] = 8;
        station.ConfigReal.RedundancyToSlot[s] = 1;
    }
    station.ConfigReal.HighAlarmVal[3][1] = 999; // the partner has other alarms
    SetConfig_RealToSetting(station, 0);

    // The copy marks only the partner, and only because slot 3's values now differ from what it
    // has; slot 2's own mark stays as it was.
    copyToDuplexPartner(station, 2);
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[3][1], station.ConfigSetting.HighAlarmVal[2][1]);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[2], kFalse);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[3], kTrue)
        << "the copied mark of slot 2 alone would leave slot 3 unwritten";

    // A partner that already has the even slot's values is not marked.
    Station equal = station;
    // Making slot 3's Real alarm equal to slot 2's before the new Upload means the copy changes
    // nothing that a Download would send.
    equal.ConfigReal.HighAlarmVal[3][1] = equal.ConfigReal.HighAlarmVal[2][1];
    SetConfig_RealToSetting(equal, 0);
    copyToDuplexPartner(equal, 2);
    EXPECT_EQ(equal.ConfigSetting.DownloadPending[3], kFalse);

    // Never from an odd slot.
    Station odd = equal;
    odd.ConfigSetting.HighAlarmVal[3][1] = 4;
    // Slot 3's Setting is edited first, so any copy back toward slot 2 would show there.
    copyToDuplexPartner(odd, 3);
    EXPECT_EQ(odd.ConfigSetting.HighAlarmVal[2][1], equal.ConfigSetting.HighAlarmVal[2][1]);
}

} // namespace
} // namespace ondrix
