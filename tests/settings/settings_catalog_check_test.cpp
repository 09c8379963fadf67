/*
 * Checks settingsCatalogProblems, which returns one sentence for each value of an IniDocument that
 * the named module cannot take, and settingsDocumentHasSlot, which tells whether the document
 * loads any slot. Each case starts from the demo station's saved text, sets or removes one key
 * with withKey, and expects exactly one sentence naming the section, key and value. The example
 * stations, both as the writer writes them and as the files under examples, give no problems. Slot
 * sections past TotalSlot are not checked.
 */
#include "settings/settings_catalog_check.h"

#include "example_stations.h"
#include "settings_text.h"

#include "settings/ini_file.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <QDir>

namespace ondrix::test
{
namespace
{

// Finds the example named demo_station.ini and returns its ConfigReal as the writer would save it;
// when there is no such example it returns an empty array, which the tests refuse with
// ASSERT_FALSE.
QByteArray demoText()
{
    for (const ExampleStation &example : exampleStations())
        if (QLatin1String(example.fileName) == QLatin1String("demo_station.ini"))
            return savedText(example.station.ConfigReal);
    return {};
}

// What the tool itself writes passes: the example stations as files and as
// the writer writes them.
TEST(SettingsCatalogCheck, TheExampleStationsPass)
{
    for (const ExampleStation &example : exampleStations()) {
        SCOPED_TRACE(example.fileName);
        // The text comes from savedText and never touches disk; the example file read from the
        // source tree must pass as well.
        const IniDocument written = IniDocument::fromBytes(savedText(example.station.ConfigReal));
        EXPECT_EQ(settingsCatalogProblems(written), QStringList{});
        // Each example loads at least one slot.
        EXPECT_TRUE(settingsDocumentHasSlot(written));
        const IniDocument file =
            readIniDocument(QStringLiteral(ONDRIX_SOURCE_DIR "/examples/") + QLatin1String(example.fileName));
        EXPECT_EQ(settingsCatalogProblems(file), QStringList{});
    }
}

// One wrong value of the demo station (slot 0 Q-5330A2, 1 Q-5350, 2 Q-5310,
// 3 Q-5420AU, 4 Q-5120, 5 Q-5121, 6 Q-5610, 7 Q-5121T) and the sentence that
// names it.
TEST(SettingsCatalogCheck, NamesSectionAndKeyOfEveryValueTheModuleCannotTake)
{
    const struct {
        const char *name;
        const char *section;
        const char *key;
        // std::nullopt takes the key out of the section, which gives the "is missing" sentences.
        std::optional<QString> value;
        const char *problem;
    } cases[] = {
        {"negative channel count", "Node0_Slot0", "AIChannel", "-1",
         "[Node0_Slot0] AIChannel=-1: a Q-5330A2 has 16 AI channels"},
        {"fewer channels than the model", "Node0_Slot1", "AIChannel", "4",
         "[Node0_Slot1] AIChannel=4: a Q-5350 has 8 AI channels"},
        {"missing channel count", "Node0_Slot3", "AOChannel", std::nullopt,
         "[Node0_Slot3] AOChannel is missing: a Q-5420AU has 8 AO channels"},
        {"count of another class", "Node0_Slot6", "DOChannel", "2",
         "[Node0_Slot6] DOChannel=2: a Q-5610 has 0 DO channels"},
        {"count beyond 16 bits", "Node0_Slot0", "AIChannel", "40000",
         "[Node0_Slot0] AIChannel=40000: not a whole number from -32768 to 32767"},
        {"range code that is no number", "Node0_Slot0", "RangeCode_0", "ZZ",
         "[Node0_Slot0] RangeCode_0=ZZ: not a range code in hexadecimal digits"},
        {"range code of a digital module", "Node0_Slot2", "RangeCode_1", "40",
         "[Node0_Slot2] RangeCode_1=40: not a range of a Q-5310"},
        {"range code outside the table", "Node0_Slot7", "RangeCode_15", "FFF",
         "[Node0_Slot7] RangeCode_15=FFF: not a range of a Q-5121T"},
        {"missing range code", "Node0_Slot6", "RangeCode_3", std::nullopt,
         "[Node0_Slot6] RangeCode_3 is missing: every channel of a Q-5610 needs its range code"},
        {"alarm beyond 16 bits", "Node0_Slot0", "HighAlarmVal_2", "70000",
         "[Node0_Slot0] HighAlarmVal_2=70000: not a whole number from -32768 to 32767"},
        {"byte beyond 255", "Node0_Slot6", "Pi_LPFMode", "256",
         "[Node0_Slot6] Pi_LPFMode=256: not a whole number from 0 to 255"},
        {"32-bit value that is text", "Node0_Slot5", "DO_PowerONValue_Low", "many",
         "[Node0_Slot5] DO_PowerONValue_Low=many: not a whole number of 32 bits"},
        {"real that is no number", "Node0_Slot6", "PI_FilterInterval", "inf",
         "[Node0_Slot6] PI_FilterInterval=inf: not a number"},
        {"real beyond 32 bits", "Node0_Slot6", "PI_Impendance", "5e9",
         "[Node0_Slot6] PI_Impendance=5e9: beyond a whole number of 32 bits"},
        {"mode beyond a byte", "Node0_Slot3", "AO_SafeValueMode_0", "300",
         "[Node0_Slot3] AO_SafeValueMode_0=300: not a mode from 0 to 255"},
        {"module outside the catalog", "Node0_Slot1", "Module", "Q-9999",
         "[Node0_Slot1] Module=Q-9999: not a module of the catalog"},
        {"control characters shown escaped", "Node0_Slot0", "LowAlarmVal_1", QStringLiteral("1\x1b[2J"),
         "[Node0_Slot0] LowAlarmVal_1=1\\x1B[2J: not a whole number from -32768 to 32767"},
        {"node value beyond its field", "Config0", "MCU Version", "99999",
         "[Config0] MCU Version=99999: not a whole number from -32768 to 32767"},
    };
    const QByteArray demo = demoText();
    ASSERT_FALSE(demo.isEmpty());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text =
            withKey(demo, QLatin1String(c.section), QLatin1String(c.key), c.value);
        // Exactly one sentence per case: changing one value must not report anything else in the
        // demo text.
        EXPECT_EQ(settingsCatalogProblems(IniDocument::fromBytes(text)), QStringList{QLatin1String(c.problem)});
    }
}

// A slot section beyond TotalSlot is not loaded, so its values are not checked;
// a file that loads no slot is told apart.
TEST(SettingsCatalogCheck, TellsAFileThatLoadsNoSlot)
{
    const QByteArray demo = demoText();
    // With TotalSlot=7 only Node0_Slot0 to Node0_Slot6 are loaded, so the bad RangeCode_0 in
    // Node0_Slot7 is not reported.
    const QByteArray beyond = withKey(withKey(demo, QStringLiteral("Config0"), QStringLiteral("TotalSlot"), "7"),
                                      QStringLiteral("Node0_Slot7"), QStringLiteral("RangeCode_0"), "ZZ");
    EXPECT_EQ(settingsCatalogProblems(IniDocument::fromBytes(beyond)), QStringList{});

    const struct {
        const char *name;
        QByteArray text;
        QStringList problems;
    } cases[] = {
        {"slot count beyond 16 bits", withKey(demo, QStringLiteral("Config0"), QStringLiteral("TotalSlot"), "2147483647"),
         {QStringLiteral("[Config0] TotalSlot=2147483647: not a whole number from -32768 to 32767")}},
        {"no slot", withKey(demo, QStringLiteral("Config0"), QStringLiteral("TotalSlot"), "0"), {}},
        {"no slot section", "[Config0]\r\nController=Ondrix-77\r\nTotalSlot=8\r\n", {}},
        {"slot sections without a module", "[Config0]\r\nTotalSlot=2\r\n[Node0_Slot0]\r\nVersion=1\r\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IniDocument doc = IniDocument::fromBytes(c.text);
        // Every case loads no slot, while the list of problems may still be non-empty.
        EXPECT_FALSE(settingsDocumentHasSlot(doc));
        EXPECT_EQ(settingsCatalogProblems(doc), c.problems);
    }
}

} // namespace
} // namespace ondrix::test
