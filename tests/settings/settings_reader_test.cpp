/*
 * Tests how the settings reader turns file text into a NodeConfig record. Most cases take the
 * writer's text for the example station, change one key with withKey, read it with loadedInto, and
 * check one field; others read short hand-written files with loadedFrom. A sentinel stored in a
 * field before the load shows whether a key was taken or the field was left as it was. Each table
 * case streams its name or input into the failure message, so a failing row can be found in the
 * output.
 */
#include "config_differences.h"
#include "example_stations.h"
#include "settings_text.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <functional>

namespace ondrix::test
{
namespace
{

// Section that holds the controller-wide keys, such as TotalSlot and NetID, in the cases below.
const QString kConfig = QStringLiteral("Config0");
const QString kNode = QStringLiteral("Node_0");

QString slot(int s)
{
    // Section name of slot s of node 0; for example, slot(3) gives "Node0_Slot3", the same
    // spelling the writer uses in its headers.
    return QStringLiteral("Node0_Slot%1").arg(s);
}

// Reads and writes a field of any integer width through an int64 view.
struct FieldView {
    // Widens the field to int64_t so that every case can compare against one expected type; set
    // narrows back with static_cast, so a sentinel must fit the field's own type.
    std::function<int64_t(const NodeConfig &)> get;
    std::function<void(NodeConfig &, int64_t)> set;
};

// Builds a FieldView from a member expression such as PowerOnValue[3][3]. A subscript makes
// decltype(c.expr) an lvalue reference, while a plain member such as TotalSlot gives its declared
// type, so remove_reference_t is needed to get the value type for the cast in both cases.
#define ONDRIX_VIEW(expr)                                                                                    \
    FieldView                                                                                                \
    {                                                                                                        \
        [](const NodeConfig &c) { return static_cast<int64_t>(c.expr); }, [](NodeConfig &c, int64_t v) {     \
            c.expr = static_cast<std::remove_reference_t<decltype(c.expr)>>(v);                              \
        }                                                                                                    \
    }

TEST(SettingsReader, EachValueIsReadByTheRulesOfItsFormat)
{
    // The writer's full text for the example station, so that each case differs from a valid file
    // in one key only.
    const QByteArray original = savedText(roundTripStation().ConfigReal);
    // value std::nullopt removes the key, while QString() keeps it with nothing after "=".
    // sentinel goes into the field before the load, and expected is what the field must hold
    // afterwards. When expected equals sentinel, the key was rejected.
    const struct {
        const char *name;
        QString section;
        const char *key;
        std::optional<QString> value; // empty: the key is removed
        FieldView field;
        int64_t sentinel;
        int64_t expected;
    } cases[] = {
        // Integers: a missing, non-numeric or out-of-range value leaves the field.
        {"missing integer", slot(3), "PowerOnValue_3", std::nullopt, ONDRIX_VIEW(PowerOnValue[3][3]), 77, 77},
        {"non-numeric integer", slot(3), "PowerOnValue_3", QStringLiteral("abc"),
         ONDRIX_VIEW(PowerOnValue[3][3]), 77, 77},
        {"integer beyond 16 bits", slot(3), "PowerOnValue_3", QStringLiteral("40000"),
         ONDRIX_VIEW(PowerOnValue[3][3]), 77, 77},
        {"fraction rounds half to even", slot(3), "PowerOnValue_3", QStringLiteral("12.5"),
         ONDRIX_VIEW(PowerOnValue[3][3]), 77, 12},
        {"fraction rounds up from .5 odd", slot(3), "SafeValue_3", QStringLiteral("-13.5"),
         ONDRIX_VIEW(SafeValue[3][3]), 77, -14},
        {"32-bit integer", slot(3), "AlarmMode", QStringLiteral("65535"), ONDRIX_VIEW(AlarmMode[3]), 77,
         65535},
        {"32-bit integer too wide", slot(3), "AlarmMode", QStringLiteral("4294967296"),
         ONDRIX_VIEW(AlarmMode[3]), 77, 77},
        {"empty slot count", kConfig, "TotalSlot", QString(), ONDRIX_VIEW(TotalSlot), 5, 5},
        {"empty net ID", kConfig, "NetID", QString(), ONDRIX_VIEW(NetID), 9, 9},
        {"byte integer beyond a byte", slot(6), "Pi_LPFMode", QStringLiteral("256"),
         ONDRIX_VIEW(Pi_LPFMode[6]), 9, 9},
        {"negative byte integer", slot(6), "Pi_FreqMode", QStringLiteral("-1"), ONDRIX_VIEW(Pi_FreqMode[6]),
         9, 9},
        {"empty DO pattern", slot(5), "DO_SafeValue_High", QString(), ONDRIX_VIEW(DO_SafeValue_High[5]), 9,
         9},
        // Hex codes.
        {"hex code", slot(0), "RangeCode_2", QStringLiteral("0e"), ONDRIX_VIEW(RangeCode[0][2]), 9, 14},
        {"four-digit hex code", slot(0), "RangeCode_2", QStringLiteral("FFFF"), ONDRIX_VIEW(RangeCode[0][2]),
         9, -1},
        {"missing hex code", slot(0), "RangeCode_2", std::nullopt, ONDRIX_VIEW(RangeCode[0][2]), 9, 9},
        {"invalid hex code", slot(0), "RangeCode_2", QStringLiteral("ZZ"), ONDRIX_VIEW(RangeCode[0][2]), 9,
         9},
        {"digital module code", slot(4), "RangeCode_0", QStringLiteral("40"), ONDRIX_VIEW(RangeCode[4][0]), 9,
         64},
        // Modes: a missing or non-numeric value is 0.
        {"missing AO fault mode", slot(3), "AO_SafeValueMode_3", std::nullopt,
         ONDRIX_VIEW(SafeValueMode[3][3]), 7, 0},
        {"non-numeric AO power-on mode", slot(3), "AO_PowerOnVAlueMode_3", QStringLiteral("on"),
         ONDRIX_VIEW(PowerOnValueMode[3][3]), 7, 0},
        {"mode with trailing text", slot(3), "AO_PowerOnVAlueMode_3", QStringLiteral("2 (Hold)"),
         ONDRIX_VIEW(PowerOnValueMode[3][3]), 7, 2},
        {"mode beyond a byte", slot(3), "AO_SafeValueMode_3", QStringLiteral("256"),
         ONDRIX_VIEW(SafeValueMode[3][3]), 7, 7},
        {"negative mode", slot(3), "AO_SafeValueMode_3", QStringLiteral("-1"),
         ONDRIX_VIEW(SafeValueMode[3][3]), 7, 7},
        {"missing PO fault mode", slot(7), "PO_SafeValueMode_15", std::nullopt,
         ONDRIX_VIEW(SafeValueMode[7][15]), 7, 0},
        {"missing DO power-on mode", slot(5), "DO_PowerOnVAlueMode", std::nullopt,
         ONDRIX_VIEW(PowerOnValueMode[5][0]), 7, 0},
        {"DO fault mode in the reader's spelling", slot(5), "DO_SafeValueMode", QStringLiteral("2"),
         ONDRIX_VIEW(SafeValueMode[5][0]), 7, 2},
        // Input alarm modes and the Q-5350's filter values (the station
        // has MCU version 301 or more): read when present, kept when absent,
        // as in a file of an older version.
        {"missing alarm mode of an analog input", slot(0), "AlarmMode", std::nullopt,
         ONDRIX_VIEW(AlarmMode[0]), 9, 9},
        {"missing filter mode of a Q-5350", slot(1), "AIDigitalFilterMode", std::nullopt,
         ONDRIX_VIEW(AIDigitalFilterMode[1]), 9, 9},
        {"filter aux of a Q-5350", slot(1), "AIFilterAux", QStringLiteral("-2"), ONDRIX_VIEW(AIFilterAux[1]),
         9, -2},
        {"missing filter aux of a Q-5350", slot(1), "AIFilterAux", std::nullopt, ONDRIX_VIEW(AIFilterAux[1]),
         9, 9},
        {"transformer setting of a Q-5350", slot(1), "TransformerSetting", QStringLiteral("50"),
         ONDRIX_VIEW(TransformerSetting[1]), 9, 50},
        {"missing transformer setting of a Q-5350", slot(1), "TransformerSetting", std::nullopt,
         ONDRIX_VIEW(TransformerSetting[1]), 9, 9},
        {"transformer setting of an RTD input", slot(2), "TransformerSetting", QStringLiteral("50"),
         ONDRIX_VIEW(TransformerSetting[2]), 9, 9},
        {"alarm mode of an analog input", slot(0), "AlarmMode", QStringLiteral("5"),
         ONDRIX_VIEW(AlarmMode[0]), 9, 5},
        {"alarm mode of a thermocouple input", slot(1), "AlarmMode", QStringLiteral("6"),
         ONDRIX_VIEW(AlarmMode[1]), 9, 6},
        {"alarm mode of an RTD input", slot(2), "AlarmMode", QStringLiteral("7"), ONDRIX_VIEW(AlarmMode[2]),
         9, 7},
        // Comments are never read.
        {"comment", slot(0), "Comment_0", QStringLiteral("+/- 10.0 V"), ONDRIX_VIEW(RangeCode[0][0]), 9,
         roundTripStation().ConfigReal.RangeCode[0][0]},
    };
    // Worked numbers from the table: 40000 is above 32767 and 4294967296 is 2^32, so both are
    // rejected. 12.5 rounds to the even 12, and -13.5 rounds to the even -14. The hex "0e" reads
    // as 14, and "40" reads as 64. FFFF is expected to come back as -1. A mode of "2 (Hold)" reads
    // its leading 2, but a missing or non-numeric mode becomes 0 instead of keeping the sentinel.
    for (const auto &c : cases) {
        // Keys are passed in the file's own spelling, such as "AO_PowerOnVAlueMode_3", because
        // withKey matches names exactly.
        const QByteArray text = withKey(original, c.section, QString::fromLatin1(c.key), c.value);
        // Starts from the reset record rather than the station, so only the text's keys and the
        // sentinel decide the result.
        NodeConfig start = loadedFrom(QByteArray());
        c.field.set(start, c.sentinel);
        // The comment case expects the station's RangeCode[0][0] instead of the sentinel, because
        // RangeCode_0 is still in the text and is read, while the changed Comment_0 has no effect.
        EXPECT_EQ(c.field.get(loadedInto(start, text)), c.expected) << c.name;
    }
}

TEST(SettingsReader, RealsKeepTheirValueWhenUnusable)
{
    // Every case edits PI_Impendance of slot 6 in the writer's text and checks the double read
    // back from it.
    const QByteArray original = savedText(roundTripStation().ConfigReal);
    const struct {
        std::optional<QString> value;
        double expected;
    } cases[] = {{QStringLiteral("250.75"), 250.75},
                 {QStringLiteral("1E+20"), 1e20},
                 {std::nullopt, 3.5},
                 {QStringLiteral("abc"), 3.5},
                 {QString(), 3.5},
                 {QStringLiteral("1,5"), 3.5}};
    for (const auto &c : cases) {
        NodeConfig start = loadedFrom(QByteArray());
        // Sentinel that marks a value the reader did not accept.
        start.PI_Impendance[6] = 3.5;
        const NodeConfig cfg =
            loadedInto(start, withKey(original, slot(6), QStringLiteral("PI_Impendance"), c.value));
        // A removed key is labelled "(missing)" because std::nullopt has no text to print.
        EXPECT_EQ(cfg.PI_Impendance[6], c.expected)
            << c.value.value_or(QStringLiteral("(missing)")).toStdString();
    }
}

// The expectations: any non-empty Controller value, or an MCU0 or MCU1 entry in Node_0, marks the
// controller as supported. Controller itself changes only when its key has a value. Power entries
// alone, an empty file, and unreadable bytes leave it unsupported.
TEST(SettingsReader, ControllerOrMcuNamesMakeTheControllerSupported)
{
    const struct {
        const char *name;
        const char *text;
        int16_t supported;
        const char *controller;
    } cases[] = {
        {"controller", "[Config0]\nController=Ondrix-77\n", kTrue, "Ondrix-77"},
        {"any controller name", "[Config0]\nController=Other\n", kTrue, "Other"},
        {"MCU 0 only", "[Config0]\nController=\n[Node_0]\nMCU0=QCU-XTCP\n", kTrue, "previous"},
        {"MCU 1 only", "[Node_0]\nMCU1=QCU-XTCP\n", kTrue, "previous"},
        {"power modules only", "[Config0]\nController=\n[Node_0]\nPower0=QPW-R7720\n", kFalse, "previous"},
        {"nothing", "", kFalse, "previous"},
        {"garbage", "\x01\x02\xFF[Config0\x00]\n==\n", kFalse, "previous"},
    };
    for (const auto &c : cases) {
        NodeConfig start = loadedFrom(QByteArray());
        // Stores the opposite of the expected flag, so a reader that never touches the field fails
        // the check.
        start.ControllerSupported = c.supported == kTrue ? kFalse : kTrue;
        // Shows that an empty or absent Controller key leaves the previous name in place.
        start.Controller = QStringLiteral("previous");
        const NodeConfig cfg = loadedInto(start, QByteArray(c.text));
        EXPECT_EQ(cfg.ControllerSupported, c.supported) << c.name;
        EXPECT_EQ(cfg.Controller, QString::fromLatin1(c.controller)) << c.name;
    }
}

TEST(SettingsReader, SlotsAreReadUpToTheSlotCountOfTheModel)
{
    // Sections for slots 0..8 with one AI channel each.
    QByteArray sections;
    // Builds nine sections, for slots 0 through 8, one more than the eight slots that case "9"
    // shows are the most ever read. Each RangeCode_0 value "0A" reads as 10.
    for (int s = 0; s <= 8; ++s)
        sections += QStringLiteral("[Node0_Slot%1]\r\nModule=Q-5330A\r\nAIChannel=1\r\nRangeCode_0=0A\r\n")
                        .arg(s)
                        .toLatin1();
    const struct {
        const char *totalSlot; // nullptr: no key
        int slotsRead;
    } cases[] = {{nullptr, 0}, {"0", 0}, {"-1", 0}, {"3", 3}, {"8", 8}, {"9", 8}, {"32767", 8}, {"99999", 0}};
    for (const auto &c : cases) {
        QByteArray text = "[Config0]\r\nController=Ondrix-77\r\n";
        if (c.totalSlot != nullptr)
            text += QByteArray("TotalSlot=") + c.totalSlot + "\r\n";
        const NodeConfig cfg = loadedFrom(text + sections);
        for (int s = 0; s <= 8; ++s) {
            // Slots at or past the count must stay absent with range code 0, even though their
            // sections are in the file.
            const bool read = s < c.slotsRead;
            EXPECT_EQ(cfg.ModuleExist[s], read ? kTrue : kFalse) << c.totalSlot << " slot " << s;
            EXPECT_EQ(cfg.RangeCode[s][0], read ? 10 : 0) << c.totalSlot << " slot " << s;
        }
    }
}

TEST(SettingsReader, ChannelCountsNeverReachPastTheArrays)
{
    QByteArray text = "[Config0]\r\nController=Ondrix-77\r\nTotalSlot=8\r\n";
    const struct {
        const char *module;
        const char *countKey;
        const char *stem;
    } modules[] = {{"Q-5330A", "AIChannel", "RangeCode_"},  {"Q-5420A", "AOChannel", "PowerOnValue_"},
                   {"Q-5610", "PIChannel", "RangeCode_"},   {"Q-5121T", "POChannel", "RefTime_"},
                   {"Q-5310", "AIChannel", "LowAlarmVal_"}, {"Q-5350", "AIChannel", "HighAlarmVal_"}};
    const struct {
        const char *count;
        int channelsRead;
    } counts[] = {{"40", 16}, {"-3", 0}, {"32767", 16}, {"16", 16}, {"5", 5}};
    for (const auto &n : counts) {
        QByteArray file = text;
        for (int s = 0; s < 6; ++s) {
            file += QStringLiteral("[Node0_Slot%1]\r\nModule=%2\r\n%3=%4\r\n")
                        .arg(s)
                        .arg(QLatin1String(modules[s].module), QLatin1String(modules[s].countKey),
                             QLatin1String(n.count))
                        .toLatin1();
            // RangeCode values are written in base 16, so channel 10 gets "b", which reads back as
            // 11.
            const bool hex = QLatin1String(modules[s].stem) == QLatin1String("RangeCode_");
            // Writes channel keys 0 through 40, well past any array, so that a reader that ignored
            // the count limit would store values the check would catch.
            for (int c = 0; c <= 40; ++c)
                file += QStringLiteral("%1%2=%3\r\n")
                            .arg(QLatin1String(modules[s].stem))
                            .arg(c)
                            .arg(QString::number(c + 1, hex ? 16 : 10))
                            .toLatin1();
        }
        const NodeConfig cfg = loadedFrom(file);
        // Counts entries that hold their index plus one, that is, channels whose key was read.
        const auto channelsSet = [](const auto &row) {
            int set = 0;
            for (size_t c = 0; c < row.size(); ++c)
                set += row[c] == static_cast<std::decay_t<decltype(row[c])>>(c + 1) ? 1 : 0;
            return set;
        };
        EXPECT_EQ(channelsSet(cfg.RangeCode[0]), n.channelsRead) << n.count;
        EXPECT_EQ(channelsSet(cfg.PowerOnValue[1]), n.channelsRead) << n.count;
        EXPECT_EQ(channelsSet(cfg.RangeCode[2]), n.channelsRead) << n.count;
        EXPECT_EQ(channelsSet(cfg.RefTime[3]), n.channelsRead) << n.count;
        EXPECT_EQ(channelsSet(cfg.LowAlarmVal[4]), n.channelsRead) << n.count;
        EXPECT_EQ(channelsSet(cfg.HighAlarmVal[5]), n.channelsRead) << n.count;
    }
}

TEST(SettingsReader, AnalogInputFilterModeIsReadFromVersion201)
{
    const struct {
        const char *mcuVersion; // as in the file; nullptr keeps the model's value
        int16_t modelVersion;
        int16_t expected;
    } cases[] = {{"200", 0, 9},   {"201", 0, 1},     {"300", 0, 1},
                 {"abc", 250, 1}, {nullptr, 200, 9}, {nullptr, 201, 1}};
    for (const auto &c : cases) {
        QByteArray text = "[Config0]\r\nController=Ondrix-77\r\nTotalSlot=2\r\n";
        if (c.mcuVersion != nullptr)
            text += QByteArray("MCU Version=") + c.mcuVersion + "\r\n";
        text += "[Node0_Slot0]\r\nModule=Q-5330A\r\nAIDigitalFilterMode=1\r\n"
                "[Node0_Slot1]\r\nModule=Q-5350\r\nAIDigitalFilterMode=1\r\n";
        NodeConfig start = loadedFrom(QByteArray());
        // Version the record holds before the load; it is used when the file's MCU Version is
        // absent or unreadable.
        start.MCUVersion = c.modelVersion;
        start.AIDigitalFilterMode[0] = 9;
        start.AIDigitalFilterMode[1] = 9;
        const NodeConfig cfg = loadedInto(start, text);
        EXPECT_EQ(cfg.AIDigitalFilterMode[0], c.expected)
            << (c.mcuVersion ? c.mcuVersion : "model") << c.modelVersion;
        // Every case has a version below 301, so the Q-5350 in slot 1 always keeps its sentinel.
        EXPECT_EQ(cfg.AIDigitalFilterMode[1], 9) << "a Q-5350 reads it only from version 301";
    }
}

TEST(SettingsReader, ASlotWithoutModuleIsAbsentAndReadNoFurther)
{
    NodeConfig start = loadedFrom(QByteArray());
    placeModule(start, 2, QStringLiteral("Q-5330A"));
    start.DownloadPending[2] = kFalse;
    start.PredefinedModule[2] = QStringLiteral("Q-5330U");
    // An empty Module value, no Module key at all, and a value of only blanks must all count as no
    // module.
    for (const char *module : {"Module=\r\n", "", "Module=   \r\n"}) {
        const QByteArray text =
            QByteArray("[Config0]\r\nController=Ondrix-77\r\nTotalSlot=8\r\n[Node0_Slot2]\r\n") + module +
            "Version=55\r\nAIChannel=3\r\n";
        const NodeConfig cfg = loadedInto(start, text);
        EXPECT_EQ(cfg.ModuleExist[2], kFalse) << module;
        EXPECT_EQ(cfg.Module[2], QString()) << module;
        // Version is reset to 0 and AIChannel stays at 8 instead of taking the file's 3, showing
        // that the reader stops at the missing module and reads none of the section's later keys.
        EXPECT_EQ(cfg.Version[2], 0) << module;
        EXPECT_EQ(cfg.AIChannel[2], 8) << module;
        // Both fields keep what the record held before the load; an absent module does not touch
        // them.
        EXPECT_EQ(cfg.PredefinedModule[2], QStringLiteral("Q-5330U")) << module;
        EXPECT_EQ(cfg.DownloadPending[2], kFalse) << module;
    }
}

TEST(SettingsReader, APresentModuleIsPendingUnderBothNames)
{
    // The lower-case second header names the same section under case-insensitive matching. The
    // expectations show that the first Module value, "Q-9999", is the one kept, even though it is
    // not a known model.
    const NodeConfig cfg = loadedFrom("[Config0]\r\nController=Ondrix-77\r\nTotalSlot=8\r\n"
                                      "[Node0_Slot5]\r\nModule=Q-9999\r\nVersion=3\r\n"
                                      "[node0_slot5]\r\nModule=Q-5120\r\n");
    EXPECT_EQ(cfg.Module[5], QStringLiteral("Q-9999"));
    EXPECT_EQ(cfg.PredefinedModule[5], QStringLiteral("Q-9999"));
    EXPECT_EQ(cfg.ModuleExist[5], kTrue);
    EXPECT_EQ(cfg.DownloadPending[5], kTrue);
    EXPECT_EQ(cfg.Version[5], 3);
}

TEST(SettingsReader, HostileFilesLoadWithoutHarm)
{
    // A fixed seed makes the random bytes the same on every run.
    QRandomGenerator random(61);
    const QByteArray header = "[Config0]\r\nController=Ondrix-77\r\nTotalSlot=8\r\n";
    QByteArray garbage(64 * 1024, '\0');
    for (char &b : garbage)
        b = static_cast<char>(random.bounded(256));
    QByteArray garbledKeys = header;
    for (int s = 0; s < 8; ++s)
        garbledKeys += QStringLiteral("[Node0_Slot%1]\r\nModule=Q-5121T\r\nPOChannel=16\r\nRefTime_3=%2\r\n")
                           .arg(s)
                           .arg(QString::fromLatin1(garbage.mid(s * 100, 100).toHex()))
                           .toLatin1();
    // A one-mebibyte run of digits as one value, followed by a valid key whose read-back shows
    // that parsing continues after it.
    const QByteArray hugeValue = header + "[Node0_Slot0]\r\nModule=Q-5330A\r\nAIChannel=8\r\nRangeCode_0=" +
                                 QByteArray(1024 * 1024, '7') + "\r\nRangeCode_1=0A\r\n";
    // Lines without "=" are not keys, so slot 0 has no Module entry and Node_0 has no MCU0 entry.
    const QByteArray noEquals = header + "[Node0_Slot0]\r\nModule Q-5330A\r\n[Node_0]\r\nMCU0\r\n";

    for (const QByteArray &text : {garbage, header + garbage, garbledKeys, hugeValue, noEquals}) {
        const NodeConfig cfg = loadedFrom(text);
        // The test's main check is that every load returns; this only confirms the flag holds one
        // of its two values.
        EXPECT_TRUE(cfg.ControllerSupported == kTrue || cfg.ControllerSupported == kFalse);
    }
    const NodeConfig huge = loadedFrom(hugeValue);
    // The oversized value is rejected, so the field keeps its reset value of 0, while RangeCode_1
    // "0A" still reads as 10.
    EXPECT_EQ(huge.RangeCode[0][0], 0);
    EXPECT_EQ(huge.RangeCode[0][1], 10);
    const NodeConfig missing = loadedFrom(noEquals);
    EXPECT_EQ(missing.ModuleExist[0], kFalse);
    EXPECT_EQ(missing.MCU[0], QString());
}

} // namespace
} // namespace ondrix::test
