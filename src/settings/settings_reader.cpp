#include "settings/ini_file.h"
#include "settings/settings_file.h"
#include "settings/settings_layout.h"
#include "settings/value_formats.h"

namespace ondrix
{

namespace
{

constexpr int kNode = 0;

// Reads the keys of one section into fields; a value that cannot be used
// leaves its field unchanged, except for mode keys, which read as 0.
class SectionReader
{
public:
    SectionReader(const IniDocument &doc, QString section) : m_doc(doc), m_section(std::move(section)) {}

    QString text(const QString &key) const { return m_doc.value(m_section, key); }

    void integer(const QString &key, int16_t &field) const { assign(readInteger16(text(key)), field); }
    void integer(const QString &key, int32_t &field) const { assign(readInteger32(text(key)), field); }
    void integer(const QString &key, uint8_t &field) const { assign(readIntegerByte(text(key)), field); }
    void hexCode(const QString &key, int16_t &field) const { assign(readHexCode(text(key)), field); }
    void mode(const QString &key, uint8_t &field) const { assign(readMode(text(key)), field); }
    void real(const QString &key, double &field) const { assign(readReal(text(key)), field); }

private:
    template <typename T, typename F> static void assign(const std::optional<T> &value, F &field)
    {
        if (value)
            field = *value;
    }

    const IniDocument &m_doc;
    QString m_section;
};

void readControllerKeys(const IniDocument &doc, NodeConfig &config)
{
    const SectionReader in(doc, configSectionName(kNode));
    const QString controller = in.text(QStringLiteral("Controller"));
    if (controller.isEmpty()) {
        config.ControllerSupported = kFalse;
    } else {
        config.Controller = controller;
        config.ControllerSupported = kTrue;
    }
    in.integer(QStringLiteral("TotalSlot"), config.TotalSlot);
    const QString ipAddress = in.text(QStringLiteral("IP Address"));
    if (!ipAddress.isEmpty())
        config.IPAddress = ipAddress;
    in.integer(QStringLiteral("MCU Version"), config.MCUVersion);
    in.integer(QStringLiteral("MCULib Version"), config.MCULibVersion);
    in.integer(QStringLiteral("NetID"), config.NetID);
}

void readNodeModules(const IniDocument &doc, NodeConfig &config)
{
    const SectionReader in(doc, nodeSectionName(kNode));
    for (int i = 0; i < 2; ++i) {
        const QString power = in.text(QStringLiteral("Power%1").arg(i));
        if (!power.isEmpty())
            config.Power[i] = power;
    }
    for (int i = 0; i < 2; ++i) {
        const QString mcu = in.text(QStringLiteral("MCU%1").arg(i));
        if (!mcu.isEmpty()) {
            config.MCU[i] = mcu;
            config.ControllerSupported = kTrue;
        }
    }
}

void readCommonKeys(const SectionReader &in, NodeConfig &config, int s)
{
    in.integer(QStringLiteral("Version"), config.Version[s]);
    in.integer(QStringLiteral("DOChannel"), config.DOChannel[s]);
    in.integer(QStringLiteral("DIChannel"), config.DIChannel[s]);
    in.integer(QStringLiteral("AOChannel"), config.AOChannel[s]);
    in.integer(QStringLiteral("AIChannel"), config.AIChannel[s]);
    in.integer(QStringLiteral("POChannel"), config.POChannel[s]);
    in.integer(QStringLiteral("PIChannel"), config.PIChannel[s]);
    in.integer(QStringLiteral("RedundancyToSlot"), config.RedundancyToSlot[s]);
    in.integer(QStringLiteral("BreakLineFunc"), config.BreakLineFunc[s]);
}

void readDigital(const SectionReader &in, NodeConfig &config, int s)
{
    in.hexCode(QStringLiteral("RangeCode_0"), config.RangeCode[s][0]);
    if (config.DOChannel[s] < 1)
        return;
    in.integer(QStringLiteral("DO_PowerONValue_Low"), config.DO_PowerONValue_Low[s]);
    in.integer(QStringLiteral("DO_PowerONValue_High"), config.DO_PowerONValue_High[s]);
    in.integer(QStringLiteral("DO_SafeValue_Low"), config.DO_SafeValue_Low[s]);
    in.integer(QStringLiteral("DO_SafeValue_High"), config.DO_SafeValue_High[s]);
    in.mode(QStringLiteral("DO_PowerOnValueMode"), config.PowerOnValueMode[s][0]);
    in.mode(QStringLiteral("DO_SafeValueMode"), config.SafeValueMode[s][0]);
}

// "CHBreakLineMode" is read on every channel, so a module without channels
// keeps its value.
void readAnalogOutput(const SectionReader &in, NodeConfig &config, int s)
{
    in.integer(QStringLiteral("AlarmMode"), config.AlarmMode[s]);
    for (int c = 0; c < channelLoopCount(config.AOChannel[s]); ++c) {
        in.hexCode(channelKey("RangeCode_", c), config.RangeCode[s][c]);
        in.integer(channelKey("PowerOnValue_", c), config.PowerOnValue[s][c]);
        in.integer(channelKey("SafeValue_", c), config.SafeValue[s][c]);
        in.integer(channelKey("UserDefLRange_", c), config.UserDefLRange[s][c]);
        in.integer(channelKey("UserDefHRange_", c), config.UserDefHRange[s][c]);
        in.integer(channelKey("LowAlarmVal_", c), config.LowAlarmVal[s][c]);
        in.integer(channelKey("HighAlarmVal_", c), config.HighAlarmVal[s][c]);
        in.mode(channelKey("AO_PowerOnValueMode_", c), config.PowerOnValueMode[s][c]);
        in.mode(channelKey("AO_SafeValueMode_", c), config.SafeValueMode[s][c]);
        in.integer(QStringLiteral("CHBreakLineMode"), config.CHBreakLineMode[s]);
    }
}

void readInputChannels(const SectionReader &in, NodeConfig &config, int s)
{
    for (int c = 0; c < channelLoopCount(config.AIChannel[s]); ++c) {
        in.hexCode(channelKey("RangeCode_", c), config.RangeCode[s][c]);
        in.integer(channelKey("UserDefLRange_", c), config.UserDefLRange[s][c]);
        in.integer(channelKey("UserDefHRange_", c), config.UserDefHRange[s][c]);
        in.integer(channelKey("LowAlarmVal_", c), config.LowAlarmVal[s][c]);
        in.integer(channelKey("HighAlarmVal_", c), config.HighAlarmVal[s][c]);
    }
}

void readAnalogInput(const SectionReader &in, NodeConfig &config, int s)
{
    in.integer(QStringLiteral("AlarmMode"), config.AlarmMode[s]);
    if (config.MCUVersion >= 201)
        in.integer(QStringLiteral("AIDigitalFilterMode"), config.AIDigitalFilterMode[s]);
    readInputChannels(in, config, s);
}

void readThermocouple(const SectionReader &in, NodeConfig &config, int s)
{
    in.integer(QStringLiteral("AlarmMode"), config.AlarmMode[s]);
    in.integer(QStringLiteral("CHBreakLineMode"), config.CHBreakLineMode[s]);
    in.integer(QStringLiteral("CJCSetting"), config.CJCSetting[s]);
    in.integer(QStringLiteral("CJCValue"), config.CJCValue[s]);
    readInputChannels(in, config, s);
    // Older files have no filter keys: the values the station had stay.
    if (carriesFilterSettings(config.Module[s], config.MCUVersion)) {
        in.integer(QStringLiteral("AIDigitalFilterMode"), config.AIDigitalFilterMode[s]);
        in.integer(QStringLiteral("AIFilterAux"), config.AIFilterAux[s]);
        in.integer(QStringLiteral("TransformerSetting"), config.TransformerSetting[s]);
    }
}

void readRtd(const SectionReader &in, NodeConfig &config, int s)
{
    in.integer(QStringLiteral("AlarmMode"), config.AlarmMode[s]);
    in.integer(QStringLiteral("CHBreakLineMode"), config.CHBreakLineMode[s]);
    readInputChannels(in, config, s);
}

void readPulseInput(const SectionReader &in, NodeConfig &config, int s)
{
    in.integer(QStringLiteral("Pi_LPFMode"), config.Pi_LPFMode[s]);
    in.integer(QStringLiteral("Pi_FreqMode"), config.Pi_FreqMode[s]);
    in.integer(QStringLiteral("Pi_EdgeTrig"), config.Pi_EdgeTrig[s]);
    in.real(QStringLiteral("PI_Impendance"), config.PI_Impendance[s]);
    in.real(QStringLiteral("PI_FilterInterval"), config.PI_FilterInterval[s]);
    for (int c = 0; c < channelLoopCount(config.PIChannel[s]); ++c)
        in.hexCode(channelKey("RangeCode_", c), config.RangeCode[s][c]);
}

void readPulseOutput(const SectionReader &in, NodeConfig &config, int s)
{
    for (int c = 0; c < channelLoopCount(config.POChannel[s]); ++c) {
        in.hexCode(channelKey("RangeCode_", c), config.RangeCode[s][c]);
        in.integer(channelKey("RefTime_", c), config.RefTime[s][c]);
        in.integer(channelKey("OffsetTime_", c), config.OffsetTime[s][c]);
        in.integer(channelKey("CyclicSteps_", c), config.CyclicSteps[s][c]);
        in.integer(channelKey("DutySteps_", c), config.DutySteps[s][c]);
        in.integer(channelKey("PWMCounter_", c), config.PWMCount[s][c]);
        in.mode(channelKey("PO_SafeValueMode_", c), config.SafeValueMode[s][c]);
    }
}

void readSlot(const IniDocument &doc, NodeConfig &config, int s)
{
    const SectionReader in(doc, slotSectionName(kNode, s));
    const QString model = in.text(QStringLiteral("Module"));
    if (model.isEmpty()) {
        config.ModuleExist[s] = kFalse;
        config.Module[s].clear();
        return;
    }
    config.Module[s] = model;
    config.PredefinedModule[s] = model;
    config.ModuleExist[s] = kTrue;
    config.DownloadPending[s] = kTrue;
    readCommonKeys(in, config, s);
    switch (settingsClassOf(model)) {
    case SettingsClass::Digital:
        readDigital(in, config, s);
        break;
    case SettingsClass::AnalogOutput:
        readAnalogOutput(in, config, s);
        break;
    case SettingsClass::AnalogInput:
        readAnalogInput(in, config, s);
        break;
    case SettingsClass::Thermocouple:
        readThermocouple(in, config, s);
        break;
    case SettingsClass::Rtd:
        readRtd(in, config, s);
        break;
    case SettingsClass::PulseInput:
        readPulseInput(in, config, s);
        break;
    case SettingsClass::PulseOutput:
        readPulseOutput(in, config, s);
        break;
    case SettingsClass::Other:
        break;
    }
}

} // namespace

void readSettingsDocument(const IniDocument &doc, NodeConfig &config)
{
    readControllerKeys(doc, config);
    readNodeModules(doc, config);
    for (int s = 0; s < slotLoopCount(config.TotalSlot); ++s)
        readSlot(doc, config, s);
}

bool LoadSettingsFile(Station &station, int16_t node, const QString &path)
{
    if (node != 0)
        return false;
    readSettingsDocument(readIniDocument(path), station.ConfigReal);
    return true;
}

} // namespace ondrix
