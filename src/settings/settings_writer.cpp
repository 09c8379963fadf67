/*
 * Builds the settings document of node 0 from a NodeConfig and writes it to a file.
 * settingsDocumentOf fills a fresh IniDocument in a fixed order: the controller keys, the node's
 * power and MCU module names, then one section for each slot that holds a module. SectionWriter
 * binds the writer functions to one section, so they only name keys and values. Each slot section
 * gets the common keys first, then the keys of its module's settings class, which is looked up
 * from the trimmed module name. SaveSettingsFile accepts only node 0 and leaves the file writing
 * to writeIniDocument.
 */
#include "settings/ini_file.h"
#include "settings/settings_file.h"
#include "settings/settings_layout.h"
#include "settings/value_formats.h"

#include "model/range_codes.h"

namespace ondrix
{

namespace
{

// Every section name is built for this node, which is why SaveSettingsFile turns down any other
// node.
constexpr int kNode = 0;
constexpr int kDigitalModuleCode = 64;
// This is the text formatHexCode gives for kDigitalModuleCode (64 is 0x40), so the digital
// RangeCode_0 reads the same as the codes other classes write through hexCode.
const QString kDigitalRangeCodeText = QStringLiteral("40"); // code 64, as every digital section has it

// Writes key-value pairs into one named section. It holds a reference to the document, so the
// document must outlive it. Writing the same key again goes back through setValue, which the
// AlarmMode loop relies on to rewrite a key.
class SectionWriter
{
public:
    SectionWriter(IniDocument &doc, QString section) : m_doc(doc), m_section(std::move(section)) {}

    void text(const QString &key, const QString &value) { m_doc.setValue(m_section, key, value); }
    void integer(const QString &key, qint64 value) { text(key, QString::number(value)); }
    // Only the low 8 bits reach the file, so a code of 0x1FF is written as "FF".
    void hexCode(const QString &key, int16_t code) { text(key, formatHexCode(code)); }
    void real(const QString &key, double value) { text(key, formatReal(value)); }
    // Callers pass the same code as the matching RangeCode_ key, so the comment text always
    // describes the code written next to it.
    void comment(const QString &key, int code) { text(key, RangeText(code)); }

private:
    IniDocument &m_doc;
    QString m_section;
};

// The controller identity goes into the node's config section whether or not the controller is
// supported.
void writeControllerKeys(IniDocument &doc, const NodeConfig &config)
{
    SectionWriter out(doc, configSectionName(kNode));
    out.text(QStringLiteral("Controller"), config.Controller);
    out.integer(QStringLiteral("TotalSlot"), config.TotalSlot);
    out.text(QStringLiteral("IP Address"), config.IPAddress);
    out.integer(QStringLiteral("MCU Version"), config.MCUVersion);
    out.integer(QStringLiteral("MCULib Version"), config.MCULibVersion);
    out.integer(QStringLiteral("NetID"), config.NetID);
}

void writeNodeModules(IniDocument &doc, const NodeConfig &config)
{
    SectionWriter out(doc, nodeSectionName(kNode));
    // Each of the two power and two MCU entries is written only when it has a name. For MCU =
    // {"X", ""} only MCU0 is written, and no MCU1 key appears.
    for (int i = 0; i < 2; ++i)
        if (!config.Power[i].isEmpty())
            out.text(QStringLiteral("Power%1").arg(i), config.Power[i]);
    for (int i = 0; i < 2; ++i)
        if (!config.MCU[i].isEmpty())
            out.text(QStringLiteral("MCU%1").arg(i), config.MCU[i]);
}

// Every existing slot gets these keys, Other included; model is the already-trimmed module name.
void writeCommonKeys(SectionWriter &out, const NodeConfig &config, int s, const QString &model)
{
    out.text(QStringLiteral("Module"), model);
    out.integer(QStringLiteral("Version"), config.Version[s]);
    out.integer(QStringLiteral("DOChannel"), config.DOChannel[s]);
    out.integer(QStringLiteral("DIChannel"), config.DIChannel[s]);
    out.integer(QStringLiteral("AOChannel"), config.AOChannel[s]);
    out.integer(QStringLiteral("AIChannel"), config.AIChannel[s]);
    out.integer(QStringLiteral("POChannel"), config.POChannel[s]);
    out.integer(QStringLiteral("PIChannel"), config.PIChannel[s]);
    out.integer(QStringLiteral("RedundancyToSlot"), config.RedundancyToSlot[s]);
    out.integer(QStringLiteral("BreakLineFunc"), config.BreakLineFunc[s]);
}

// The per-channel keys shared by the analog, thermocouple and RTD inputs.
void writeInputChannels(SectionWriter &out, const NodeConfig &config, int s)
{
    // RTD, thermocouple and analog-input modules all take their channel count from AIChannel. Each
    // channel's keys carry its index through channelKey, and its code and comment come from the
    // same RangeCode entry.
    for (int c = 0; c < channelLoopCount(config.AIChannel[s]); ++c) {
        out.hexCode(channelKey("RangeCode_", c), config.RangeCode[s][c]);
        out.comment(channelKey("Comment_", c), config.RangeCode[s][c]);
        out.integer(channelKey("UserDefLRange_", c), config.UserDefLRange[s][c]);
        out.integer(channelKey("UserDefHRange_", c), config.UserDefHRange[s][c]);
        out.integer(channelKey("LowAlarmVal_", c), config.LowAlarmVal[s][c]);
        out.integer(channelKey("HighAlarmVal_", c), config.HighAlarmVal[s][c]);
    }
}

// The filter values a Download sends to a module that takes them (command 82).
void writeFilterSettings(SectionWriter &out, const NodeConfig &config, int s)
{
    out.integer(QStringLiteral("AIDigitalFilterMode"), config.AIDigitalFilterMode[s]);
    out.integer(QStringLiteral("AIFilterAux"), config.AIFilterAux[s]);
    out.integer(QStringLiteral("TransformerSetting"), config.TransformerSetting[s]);
}

// "AlarmMode" is written after the first channel's keys and then rewritten in
// place for every further channel: a module without channels has none.
void writeAnalogOutput(SectionWriter &out, const NodeConfig &config, int s)
{
    // This is written once, before the channel loop, so even a module with no channels has it.
    out.integer(QStringLiteral("CHBreakLineMode"), config.CHBreakLineMode[s]);
    for (int c = 0; c < channelLoopCount(config.AOChannel[s]); ++c) {
        out.hexCode(channelKey("RangeCode_", c), config.RangeCode[s][c]);
        out.comment(channelKey("Comment_", c), config.RangeCode[s][c]);
        out.integer(channelKey("PowerOnValue_", c), config.PowerOnValue[s][c]);
        out.integer(channelKey("SafeValue_", c), config.SafeValue[s][c]);
        out.integer(channelKey("UserDefLRange_", c), config.UserDefLRange[s][c]);
        out.integer(channelKey("UserDefHRange_", c), config.UserDefHRange[s][c]);
        out.integer(channelKey("LowAlarmVal_", c), config.LowAlarmVal[s][c]);
        out.integer(channelKey("HighAlarmVal_", c), config.HighAlarmVal[s][c]);
        out.integer(channelKey("AO_PowerOnVAlueMode_", c), config.PowerOnValueMode[s][c]);
        out.integer(channelKey("AO_SafeValueMode_", c), config.SafeValueMode[s][c]);
        out.integer(QStringLiteral("AlarmMode"), config.AlarmMode[s]);
    }
}

void writePulseInput(SectionWriter &out, const NodeConfig &config, int s)
{
    // The module-wide pulse keys come before the channel keys. The two reals go through
    // formatReal, so they are written with "." as the decimal separator on any locale.
    out.integer(QStringLiteral("Pi_LPFMode"), config.Pi_LPFMode[s]);
    out.integer(QStringLiteral("Pi_FreqMode"), config.Pi_FreqMode[s]);
    out.integer(QStringLiteral("Pi_EdgeTrig"), config.Pi_EdgeTrig[s]);
    out.real(QStringLiteral("PI_Impendance"), config.PI_Impendance[s]);
    out.real(QStringLiteral("PI_FilterInterval"), config.PI_FilterInterval[s]);
    // The count comes from PIChannel, and each channel gets only its range code and comment.
    for (int c = 0; c < channelLoopCount(config.PIChannel[s]); ++c) {
        out.hexCode(channelKey("RangeCode_", c), config.RangeCode[s][c]);
        out.comment(channelKey("Comment_", c), config.RangeCode[s][c]);
    }
}

void writePulseOutput(SectionWriter &out, const NodeConfig &config, int s)
{
    // The count comes from POChannel. The safe-value mode is read from the same SafeValueMode
    // table the analog outputs use, but under a PO_ key.
    for (int c = 0; c < channelLoopCount(config.POChannel[s]); ++c) {
        out.hexCode(channelKey("RangeCode_", c), config.RangeCode[s][c]);
        out.comment(channelKey("Comment_", c), config.RangeCode[s][c]);
        out.integer(channelKey("RefTime_", c), config.RefTime[s][c]);
        out.integer(channelKey("OffsetTime_", c), config.OffsetTime[s][c]);
        out.integer(channelKey("CyclicSteps_", c), config.CyclicSteps[s][c]);
        out.integer(channelKey("DutySteps_", c), config.DutySteps[s][c]);
        out.integer(channelKey("PWMCounter_", c), config.PWMCount[s][c]);
        out.integer(channelKey("PO_SafeValueMode_", c), config.SafeValueMode[s][c]);
    }
}

void writeDigital(SectionWriter &out, const NodeConfig &config, int s)
{
    // RangeCode_0 and Comment_0 are written for every digital module, whether or not it has
    // outputs.
    out.text(QStringLiteral("RangeCode_0"), kDigitalRangeCodeText);
    out.comment(QStringLiteral("Comment_0"), kDigitalModuleCode);
    // A module with DOChannel of 0 or below stops here. The power-on and safe values, and the two
    // modes taken from channel 0's entries, are written only for modules with outputs.
    if (config.DOChannel[s] < 1)
        return;
    out.integer(QStringLiteral("DO_PowerONValue_Low"), config.DO_PowerONValue_Low[s]);
    out.integer(QStringLiteral("DO_PowerONValue_High"), config.DO_PowerONValue_High[s]);
    out.integer(QStringLiteral("DO_SafeValue_Low"), config.DO_SafeValue_Low[s]);
    out.integer(QStringLiteral("DO_SafeValue_High"), config.DO_SafeValue_High[s]);
    out.integer(QStringLiteral("DO_PowerOnVAlueMode"), config.PowerOnValueMode[s][0]);
    out.integer(QStringLiteral("DO_SafeValueMode"), config.SafeValueMode[s][0]);
}

void writeSlot(IniDocument &doc, const NodeConfig &config, int s)
{
    SectionWriter out(doc, slotSectionName(kNode, s));
    // The name is trimmed so that padding in the stored name changes neither the class looked up
    // nor the Module key.
    const QString model = config.Module[s].trimmed();
    writeCommonKeys(out, config, s, model);
    switch (settingsClassOf(model)) {
    case SettingsClass::Rtd:
        // For RTD modules: break-line mode, then the channels, then AlarmMode after them.
        out.integer(QStringLiteral("CHBreakLineMode"), config.CHBreakLineMode[s]);
        writeInputChannels(out, config, s);
        out.integer(QStringLiteral("AlarmMode"), config.AlarmMode[s]);
        break;
    case SettingsClass::Thermocouple:
        out.integer(QStringLiteral("CHBreakLineMode"), config.CHBreakLineMode[s]);
        out.integer(QStringLiteral("CJCSetting"), config.CJCSetting[s]);
        out.integer(QStringLiteral("CJCValue"), config.CJCValue[s]);
        writeInputChannels(out, config, s);
        out.integer(QStringLiteral("AlarmMode"), config.AlarmMode[s]);
        // Filter keys are added after AlarmMode, and only for the models and MCU versions that
        // carriesFilterSettings accepts.
        if (carriesFilterSettings(model, config.MCUVersion))
            writeFilterSettings(out, config, s);
        break;
    case SettingsClass::AnalogInput:
        // Only the filter mode is added, and only when MCUVersion is above 200; a version of
        // exactly 200 writes no filter key.
        if (config.MCUVersion > 200)
            out.integer(QStringLiteral("AIDigitalFilterMode"), config.AIDigitalFilterMode[s]);
        writeInputChannels(out, config, s);
        out.integer(QStringLiteral("AlarmMode"), config.AlarmMode[s]);
        break;
    case SettingsClass::AnalogOutput:
        writeAnalogOutput(out, config, s);
        break;
    case SettingsClass::PulseInput:
        writePulseInput(out, config, s);
        break;
    case SettingsClass::PulseOutput:
        writePulseOutput(out, config, s);
        break;
    case SettingsClass::Digital:
        writeDigital(out, config, s);
        break;
    // An unrecognised class keeps just the common keys.
    case SettingsClass::Other:
        break;
    }
}

} // namespace

IniDocument settingsDocumentOf(const NodeConfig &config)
{
    IniDocument doc;
    writeControllerKeys(doc, config);
    writeNodeModules(doc, config);
    // For an unsupported controller the document holds only the controller and node-module keys,
    // with no slot sections.
    if (config.ControllerSupported != kTrue)
        return doc;
    // A slot is written only when ModuleExist holds kTrue; other slots leave no section at all.
    for (int s = 0; s < slotLoopCount(config.TotalSlot); ++s)
        if (config.ModuleExist[s] == kTrue)
            writeSlot(doc, config, s);
    return doc;
}

FileWriteResult SaveSettingsFile(const Station &station, int16_t node, const QString &path)
{
    // Any node other than 0 fails before anything is written, and the message names the node.
    if (node != 0)
        return {false, QStringLiteral("Node %1 does not exist.").arg(node)};
    // The file is built from the station's ConfigReal record.
    return writeIniDocument(settingsDocumentOf(station.ConfigReal), path);
}

} // namespace ondrix
