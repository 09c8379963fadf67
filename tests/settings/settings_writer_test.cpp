/*
 * Checks what the writer emits: the order of the controller sections, the order of keys for each
 * module class, the format of each value, and the conditions under which slot sections and
 * version-gated keys appear. Each test starts from supportedController, places modules with
 * placeModule, and inspects either the raw text through sectionNames and sectionKeys, or the
 * IniDocument from settingsDocumentOf.
 */
#include "example_stations.h"
#include "settings_text.h"

#include "model/record_operations.h"
#include "settings/settings_file.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace ondrix::test
{
namespace
{

QStringList split(const char *keys)
{
    return QString::fromLatin1(keys).split(u' ', Qt::SkipEmptyParts);
}

// Per-channel keys for channels 0..count-1, stems in order; "AlarmMode" as a
// stem stands for itself.
QStringList channelKeys(const char *stems, int count)
{
    QStringList keys;
    // Keys are ordered channel by channel; for example, stems "A_ B_" with count 2 give A_0 B_0
    // A_1 B_1.
    for (int c = 0; c < count; ++c)
        for (const QString &stem : split(stems))
            keys << (stem == QLatin1String("AlarmMode") ? stem : stem + QString::number(c));
    return keys;
}

// Default record with a supported controller, 8 slots, and MCU version 301, enough for slot
// sections and every version-gated key to be written.
NodeConfig supportedController()
{
    Station station;
    SetConfigRealToDefault(station, 0);
    NodeConfig &cfg = station.ConfigReal;
    cfg.ControllerSupported = kTrue;
    cfg.Controller = QStringLiteral("Ondrix-77");
    cfg.TotalSlot = 8;
    cfg.MCUVersion = 301;
    cfg.MCULibVersion = 105;
    cfg.NetID = 1;
    cfg.MCU[0] = QStringLiteral("QCU-XTCP");
    return cfg;
}

// Keys that every slot section begins with, before the keys of its module class.
const QString kCommonKeys = QStringLiteral("Module Version DOChannel DIChannel AOChannel AIChannel POChannel "
                                           "PIChannel RedundancyToSlot BreakLineFunc");

TEST(SettingsWriter, ControllerSectionsAreWrittenInTheirOrder)
{
    NodeConfig cfg = supportedController();
    cfg.Power[1] = QStringLiteral("QPW-R7720");
    cfg.MCU[1] = QStringLiteral("QCU-XTCP");
    const QByteArray text = savedText(cfg);
    // Only Power1 appears and Power0 does not, while the empty IP Address is still written. Power
    // entries come before MCU entries.
    EXPECT_TRUE(text.startsWith("[Config0]\r\n"
                                "Controller=Ondrix-77\r\n"
                                "TotalSlot=8\r\n"
                                "IP Address=\r\n"
                                "MCU Version=301\r\n"
                                "MCULib Version=105\r\n"
                                "NetID=1\r\n"
                                "[Node_0]\r\n"
                                "Power1=QPW-R7720\r\n"
                                "MCU0=QCU-XTCP\r\n"
                                "MCU1=QCU-XTCP\r\n"))
        << text.toStdString();
    // No module is placed, so no slot section follows the two controller sections.
    EXPECT_EQ(sectionNames(text), split("Config0 Node_0"));
}

TEST(SettingsWriter, EachModuleClassWritesItsKeysInItsOrder)
{
    const QString inputStems =
        QStringLiteral("RangeCode_ Comment_ UserDefLRange_ UserDefHRange_ LowAlarmVal_ HighAlarmVal_");
    const struct {
        const char *model;
        int channels;
        QStringList classKeys;
    } cases[] = {
        // The inputs end with "AlarmMode"; a Q-5350 of a controller with
        // MCU version 301 or more adds its filter values.
        {"Q-5310", 2, split("CHBreakLineMode") + channelKeys(inputStems.toLatin1(), 2) + split("AlarmMode")},
        {"Q-5340", 1,
         split("CHBreakLineMode CJCSetting CJCValue") + channelKeys(inputStems.toLatin1(), 1) +
             split("AlarmMode")},
        {"Q-5350", 2,
         split("CHBreakLineMode CJCSetting CJCValue") + channelKeys(inputStems.toLatin1(), 2) +
             split("AlarmMode AIDigitalFilterMode AIFilterAux TransformerSetting")},
        {"Q-5330A", 2, split("AIDigitalFilterMode") + channelKeys(inputStems.toLatin1(), 2) + split("AlarmMode")},
        {"Q-5330U", 0, split("AIDigitalFilterMode AlarmMode")},
        // "AlarmMode" comes once, after the first channel; later channels
        // rewrite it in place.
        {"Q-5420A", 2,
         split("CHBreakLineMode") +
             channelKeys(
                 "RangeCode_ Comment_ PowerOnValue_ SafeValue_ UserDefLRange_ UserDefHRange_ LowAlarmVal_ "
                 "HighAlarmVal_ AO_PowerOnVAlueMode_ AO_SafeValueMode_ AlarmMode",
                 1) +
             channelKeys(
                 "RangeCode_ Comment_ PowerOnValue_ SafeValue_ UserDefLRange_ UserDefHRange_ LowAlarmVal_ "
                 "HighAlarmVal_ AO_PowerOnVAlueMode_ AO_SafeValueMode_",
                 2)
                 .mid(10)},
        {"Q-5420AU", 0, split("CHBreakLineMode")},
        {"Q-5610", 2,
         split("Pi_LPFMode Pi_FreqMode Pi_EdgeTrig PI_Impendance PI_FilterInterval") +
             channelKeys("RangeCode_ Comment_", 2)},
        {"Q-5121T", 2,
         channelKeys(
             "RangeCode_ Comment_ RefTime_ OffsetTime_ CyclicSteps_ DutySteps_ PWMCounter_ PO_SafeValueMode_",
             2)},
        {"Q-5121", 32,
         split("RangeCode_0 Comment_0 DO_PowerONValue_Low DO_PowerONValue_High DO_SafeValue_Low "
               "DO_SafeValue_High "
               "DO_PowerOnVAlueMode DO_SafeValueMode")},
        {"Q-5120", 32, split("RangeCode_0 Comment_0")},
        {"QCU-XTCP", 0, {}},
        {"Q-9999", 0, {}},
    };
    for (const auto &c : cases) {
        NodeConfig cfg = supportedController();
        placeModule(cfg, 3, QString::fromLatin1(c.model));
        // Only counts the placed model left non-zero are changed, so each class keeps its own
        // channel kinds.
        for (auto *count :
             {&cfg.DIChannel, &cfg.DOChannel, &cfg.AIChannel, &cfg.AOChannel, &cfg.PIChannel, &cfg.POChannel})
            if ((*count)[3] != 0)
                (*count)[3] = static_cast<int16_t>(c.channels);
        const QByteArray text = savedText(cfg);
        EXPECT_EQ(sectionNames(text), split("Config0 Node_0 Node0_Slot3")) << c.model;
        // The expected key list is the common keys followed by the class keys, in exact order.
        EXPECT_EQ(sectionKeys(text, QStringLiteral("Node0_Slot3")), kCommonKeys.split(u' ') + c.classKeys)
            << c.model;
    }
}

TEST(SettingsWriter, ValuesFollowTheirFormats)
{
    NodeConfig cfg = supportedController();
    placeModule(cfg, 0, QStringLiteral("Q-5420AU"));
    cfg.AOChannel[0] = 2;
    // 300 is 0x12C, so the expected value is "2C"; 49 is 0x31.
    cfg.RangeCode[0][0] = 300; // only the low two hexadecimal digits are kept
    cfg.RangeCode[0][1] = 49;
    cfg.PowerOnValue[0][0] = -32768;
    cfg.PowerOnValueMode[0][0] = 255;
    cfg.AlarmMode[0] = -1;
    placeModule(cfg, 1, QStringLiteral("Q-5121"));
    cfg.RangeCode[1][0] = 7; // a digital module always carries code 64
    placeModule(cfg, 2, QStringLiteral("Q-5610"));
    // Expected to be written as "4294967295", with no exponent or fraction.
    cfg.PI_Impendance[2] = 4294967295.0;
    cfg.PI_FilterInterval[2] = 0.5;
    cfg.RangeCode[2][0] = 82;
    cfg.Module[3] = QStringLiteral("  Q-5120 "); // the name is written without surrounding blanks
    // ModuleExist is set by hand instead of through placeModule, so the padded name itself is what
    // is written.
    cfg.ModuleExist[3] = kTrue;
    cfg.DIChannel[3] = 32;
    const IniDocument doc = settingsDocumentOf(cfg);
    const struct {
        const char *section;
        const char *key;
        const char *expected;
    } cases[] = {
        {"Node0_Slot0", "RangeCode_0", "2C"},
        {"Node0_Slot0", "Comment_0", ""},
        {"Node0_Slot0", "RangeCode_1", "31"},
        {"Node0_Slot0", "Comment_1", "+4.0 To +20.0 mA"},
        {"Node0_Slot0", "PowerOnValue_0", "-32768"},
        {"Node0_Slot0", "AO_PowerOnVAlueMode_0", "255"},
        {"Node0_Slot0", "AlarmMode", "-1"},
        {"Node0_Slot1", "RangeCode_0", "40"},
        {"Node0_Slot1", "Comment_0", "Digital module"},
        {"Node0_Slot2", "PI_Impendance", "4294967295"},
        {"Node0_Slot2", "PI_FilterInterval", "0.5"},
        {"Node0_Slot2", "Comment_0", "Frequency"},
        {"Node0_Slot3", "Module", "Q-5120"},
        {"Node0_Slot3", "RangeCode_0", "40"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(doc.value(QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
                  QString::fromLatin1(c.expected))
            << c.section << "/" << c.key;
    // value() returns an empty string for both an empty value and a missing key, so contains()
    // confirms that the empty Comment_0 was actually written.
    EXPECT_TRUE(doc.contains(QStringLiteral("Node0_Slot0"), QStringLiteral("Comment_0")));
}

TEST(SettingsWriter, AnalogInputFilterModeNeedsAVersionAbove200)
{
    const struct {
        int16_t mcuVersion;
        bool written;
    } cases[] = {{0, false}, {200, false}, {201, true}, {300, true}, {-1, false}};
    for (const auto &c : cases) {
        NodeConfig cfg = supportedController();
        cfg.MCUVersion = c.mcuVersion;
        placeModule(cfg, 0, QStringLiteral("Q-5330A"));
        placeModule(cfg, 1, QStringLiteral("Q-5350")); // thermocouple modules never carry it
        const QByteArray text = savedText(cfg);
        EXPECT_EQ(
            sectionKeys(text, QStringLiteral("Node0_Slot0")).contains(QStringLiteral("AIDigitalFilterMode")),
            c.written)
            << c.mcuVersion;
        EXPECT_FALSE(
            sectionKeys(text, QStringLiteral("Node0_Slot1")).contains(QStringLiteral("AIDigitalFilterMode")));
    }
}

TEST(SettingsWriter, TheQ5350FilterValuesNeedVersion301)
{
    const struct {
        const char *model;
        int16_t mcuVersion;
        bool written;
    } cases[] = {{"Q-5350", 300, false}, {"Q-5350", 301, true}, {"Q-5350", -1, false},
                 {"Q-5340", 301, false}, {"Q-5310", 400, false}};
    // Only a Q-5350 with MCU version 301 or more gets the three filter keys; other inputs never
    // do, whatever their version.
    for (const auto &c : cases) {
        NodeConfig cfg = supportedController();
        cfg.MCUVersion = c.mcuVersion;
        placeModule(cfg, 2, QString::fromLatin1(c.model));
        cfg.AIDigitalFilterMode[2] = 1;
        cfg.AIFilterAux[2] = 7;
        cfg.TransformerSetting[2] = 60;
        const IniDocument doc = settingsDocumentOf(cfg);
        for (const char *key : {"AIDigitalFilterMode", "AIFilterAux", "TransformerSetting"})
            EXPECT_EQ(doc.contains(QStringLiteral("Node0_Slot2"), QString::fromLatin1(key)), c.written)
                << c.model << " " << c.mcuVersion << " " << key;
        if (c.written) {
            // Checks that the filter aux value is written as plain decimal.
            EXPECT_EQ(doc.value(QStringLiteral("Node0_Slot2"), QStringLiteral("AIFilterAux")), QStringLiteral("7"));
        }
    }
}

TEST(SettingsWriter, SlotSectionsNeedASupportedControllerAndAPresentModuleWithinTheSlotCount)
{
    const struct {
        const char *name;
        int16_t supported;
        int16_t totalSlot;
        int16_t aiChannels;
        const char *sections;
        int slot0Channels;
    } cases[] = {
        {"supported", kTrue, 8, 8, "Config0 Node_0 Node0_Slot0 Node0_Slot2 Node0_Slot7", 8},
        {"not supported", kFalse, 8, 8, "Config0 Node_0", 0},
        {"a flag other than -1", 1, 8, 8, "Config0 Node_0", 0},
        {"three slots", kTrue, 3, 8, "Config0 Node_0 Node0_Slot0 Node0_Slot2", 8},
        {"no slots", kTrue, 0, 8, "Config0 Node_0", 0},
        {"negative slot count", kTrue, -4, 8, "Config0 Node_0", 0},
        {"slot count beyond the model", kTrue, 32767, 8, "Config0 Node_0 Node0_Slot0 Node0_Slot2 Node0_Slot7",
         8},
        {"channel count beyond the arrays", kTrue, 8, 40,
         "Config0 Node_0 Node0_Slot0 Node0_Slot2 Node0_Slot7", 16},
        {"negative channel count", kTrue, 8, -3, "Config0 Node_0 Node0_Slot0 Node0_Slot2 Node0_Slot7", 0},
    };
    for (const auto &c : cases) {
        NodeConfig cfg = supportedController();
        cfg.ControllerSupported = c.supported;
        cfg.TotalSlot = c.totalSlot;
        // Slot 8 lies past the model's eight slots and is never written, and slot 1 is marked
        // absent below. That leaves slots 0, 2, and 7 when the count allows them, and only 0 and 2
        // when TotalSlot is 3.
        for (int s : {0, 1, 2, 7, 8})
            placeModule(cfg, s, QStringLiteral("Q-5330A"));
        cfg.ModuleExist[1] = kFalse;
        cfg.AIChannel[0] = c.aiChannels;
        const QByteArray text = savedText(cfg);
        EXPECT_EQ(sectionNames(text), split(c.sections)) << c.name;
        // A channel count of 40 writes 16 RangeCode keys, and a count of -3 writes none, while the
        // section itself is still written.
        EXPECT_EQ(
            sectionKeys(text, QStringLiteral("Node0_Slot0")).filter(QStringLiteral("RangeCode_")).size(),
            c.slot0Channels)
            << c.name;
    }
}

} // namespace
} // namespace ondrix::test
