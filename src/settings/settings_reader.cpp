/*
 * Reads a settings file image into a NodeConfig. readSettingsDocument reads [Config0], then
 * [Node_0], then one slot section for each slot below the clamped TotalSlot. The order matters,
 * because TotalSlot, MCUVersion and each slot's channel counts, once read, decide which later keys
 * are read. Every key goes through SectionReader, which writes a field only when its value parses,
 * so a partial file changes only what it holds. SectionReader can also collect one sentence for
 * each value that is present but unusable.
 */
#include "settings/ini_file.h"
#include "settings/settings_file.h"
#include "settings/settings_layout.h"
#include "settings/value_formats.h"

namespace ondrix
{

namespace
{

// Only node 0 is read, and LoadSettingsFile refuses any other node.
constexpr int kNode = 0;

// Reads the keys of one section into fields; a value that cannot be used
// leaves its field unchanged, except for mode keys, which read as 0. When
// asked, a value that is there but cannot be used is noted.
class SectionReader
{
public:
    SectionReader(const IniDocument &doc, QString section, QStringList *problems)
        : m_doc(doc), m_section(std::move(section)), m_problems(problems)
    {
    }

    // Callers treat empty text as absent: an empty Controller, IP Address, Power or MCU value
    // leaves the record's text as it was.
    QString text(const QString &key) const { return m_doc.value(m_section, key); }

    // The overload is chosen by the field's type, so the field's width sets the range a value must
    // fit. For example, "40000" fails for an int16_t field and leaves it unchanged.
    void integer(const QString &key, int16_t &field) const
    {
        assign(key, readInteger16, field, "not a whole number from -32768 to 32767");
    }
    void integer(const QString &key, int32_t &field) const
    {
        assign(key, readInteger32, field, "not a whole number of 32 bits");
    }
    void integer(const QString &key, uint8_t &field) const
    {
        assign(key, readIntegerByte, field, "not a whole number from 0 to 255");
    }
    void hexCode(const QString &key, int16_t &field) const
    {
        assign(key, readHexCode, field, "not a range code in hexadecimal digits");
    }
    void mode(const QString &key, uint8_t &field) const { assign(key, readMode, field, "not a mode from 0 to 255"); }
    void real(const QString &key, double &field) const { assign(key, readReal, field, "not a number"); }

private:
    // A missing key is silent; only a key the section has but that cannot be read is reported.
    // Identical sentences are appended once, which matters because CHBreakLineMode is read once
    // for each channel.
    template <typename Read, typename F>
    void assign(const QString &key, Read read, F &field, const char *why) const
    {
        const QString value = text(key);
        if (const auto got = read(value)) {
            field = *got;
            return;
        }
        if (m_problems && m_doc.contains(m_section, key)) {
            const QString problem = settingsValueProblem(m_section, key, value, QLatin1String(why));
            if (!m_problems->contains(problem))
                m_problems->append(problem);
        }
    }

    const IniDocument &m_doc;
    QString m_section;
    QStringList *m_problems;
};

// An empty Controller marks the controller unsupported but keeps the old Controller text.
// readNodeModules, which runs next, can mark it supported again.
void readControllerKeys(const IniDocument &doc, NodeConfig &config, QStringList *problems)
{
    const SectionReader in(doc, configSectionName(kNode), problems);
    const QString controller = in.text(QStringLiteral("Controller"));
    if (controller.isEmpty()) {
        config.ControllerSupported = kFalse;
    } else {
        config.Controller = controller;
        config.ControllerSupported = kTrue;
    }
    // TotalSlot bounds the slot loop in readSettingsDocument. An unusable value keeps the record's
    // previous count.
    in.integer(QStringLiteral("TotalSlot"), config.TotalSlot);
    const QString ipAddress = in.text(QStringLiteral("IP Address"));
    if (!ipAddress.isEmpty())
        config.IPAddress = ipAddress;
    // MCUVersion must be read before the slots, because readAnalogInput and readThermocouple
    // (through carriesFilterSettings) use it to choose keys.
    in.integer(QStringLiteral("MCU Version"), config.MCUVersion);
    in.integer(QStringLiteral("MCULib Version"), config.MCULibVersion);
    in.integer(QStringLiteral("NetID"), config.NetID);
}

// Reads Power0/Power1 and MCU0/MCU1. Any MCU entry marks the controller supported, even when
// [Config0] has no Controller.
void readNodeModules(const IniDocument &doc, NodeConfig &config, QStringList *problems)
{
    const SectionReader in(doc, nodeSectionName(kNode), problems);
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

// The channel counts read here set the loop lengths of the class readers, so this runs before
// them.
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

// A digital slot has only RangeCode_0. Its DO keys are read only when the loaded DOChannel is at
// least 1, and its two modes go into channel 0 of the per-channel mode arrays.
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
    // The bound is the loaded AOChannel, clamped. With 0 channels the loop body never runs, so
    // AlarmMode is the only key read here.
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

// Shared by the analog-input, thermocouple and RTD readers; all three take their channel count
// from AIChannel.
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
    // For example, an MCU version of 200 leaves AIDigitalFilterMode as it was.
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

// The two real values are read with the key names as the file spells them. Range codes follow
// PIChannel, clamped.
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
        // The file's key PWMCounter_ fills the record's PWMCount field.
        in.integer(channelKey("PWMCounter_", c), config.PWMCount[s][c]);
        in.mode(channelKey("PO_SafeValueMode_", c), config.SafeValueMode[s][c]);
    }
}

// An empty Module clears only ModuleExist and the name, and the slot's other fields stay. A named
// module becomes the slot's PredefinedModule and is marked DownloadPending. An
// SettingsClass::Other module reads only the common keys.
void readSlot(const IniDocument &doc, NodeConfig &config, int s, QStringList *problems)
{
    const SectionReader in(doc, slotSectionName(kNode, s), problems);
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

// Slots at or beyond the clamped TotalSlot are left untouched.
void readSettingsDocument(const IniDocument &doc, NodeConfig &config, QStringList *problems)
{
    readControllerKeys(doc, config, problems);
    readNodeModules(doc, config, problems);
    for (int s = 0; s < slotLoopCount(config.TotalSlot); ++s)
        readSlot(doc, config, s, problems);
}

// Builds the header's example sentence. Only the first 40 characters are shown, followed by "..."
// when the value is longer. Characters below 0x20 and from 0x7F to 0x9F become \x and two
// uppercase hex digits, so a tab shows as \x09.
QString settingsValueProblem(const QString &section, const QString &key, const QString &value,
                             const QString &why)
{
    // The value as the file has it, its control characters escaped and cut
    // to a length a message can carry.
    QString shown;
    for (const QChar c : value.left(40)) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            shown += QStringLiteral("\\x") + QStringLiteral("%1").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    if (value.size() > 40)
        shown += QStringLiteral("...");
    return QStringLiteral("[%1] %2=%3: %4").arg(section, key, shown, why);
}

bool LoadSettingsFile(Station &station, int16_t node, const QString &path)
{
    if (node != 0)
        return false;
    // Even a document with no keys changes the record: its empty Controller sets
    // ControllerSupported to kFalse.
    readSettingsDocument(readIniDocument(path), station.ConfigReal);
    return true;
}

} // namespace ondrix
