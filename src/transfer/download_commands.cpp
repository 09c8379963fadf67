/*
 * Turns the settings of one slot into the ordered list of command-block writes a download sends.
 * The list is NMT to pre-operational, the redundancy and line-detect words, the blocks chosen by
 * the module model, then NMT back to operational. SlotCommands stores each write as command
 * number, slot and parameters, with a status text that starts with "Write IOM n". A value that
 * cannot be encoded still produces a write, marked with a runtimeError, so the list keeps its
 * order. The text helpers give the per-slot messages.
 */
#include "transfer/download_commands.h"

#include "model/rounding.h"

#include <functional>

namespace ondrix
{

namespace
{

constexpr uint16_t kPreOperational = 1;
constexpr uint16_t kOperational = 2;

// Keeps only the low 16 bits: -1 becomes 0xFFFF and 70000 becomes 4464.
uint16_t word(int64_t value)
{
    return static_cast<uint16_t>(value & 0xFFFF);
}

// Builds the commands of one slot; each command is added in send order.
class SlotCommands
{
public:
    SlotCommands(const NodeConfig &cfg, int slot)
        : m_cfg(cfg), m_slot(slot), m_prefix(QStringLiteral("Write IOM %1").arg(slot))
    {
    }

    void add(uint16_t command, std::vector<uint16_t> params, const char *text)
    {
        CommandBlockWrite c;
        // The register layout is the command number, then the slot, then the parameters.
        c.registers = {command, static_cast<uint16_t>(m_slot)};
        c.registers.insert(c.registers.end(), params.begin(), params.end());
        c.statusText = m_prefix + QLatin1String(text);
        m_out.push_back(std::move(c));
    }

    // A per-channel command: 0, n, then perChannel(c) for c = 0..n-1.
    void addPerChannel(uint16_t command, int n, const std::function<std::vector<uint16_t>(int)> &perChannel,
                       const char *text)
    {
        // Counts outside 0..kChannelEntries-1 become a failing write with no parameters instead of
        // reading past the channel arrays.
        if (n < 0 || n > kChannelEntries - 1) {
            fail(command, text, QStringLiteral("Subscript out of range"));
            return;
        }
        // For a range-code block with two channels the registers are {64, slot, 0, 2, code0,
        // code1}.
        std::vector<uint16_t> params = {0, static_cast<uint16_t>(n)};
        for (int c = 0; c < n; ++c) {
            const auto values = perChannel(c);
            params.insert(params.end(), values.begin(), values.end());
        }
        add(command, std::move(params), text);
    }

    // A 32-bit value rounded from a double, high word first.
    void addRounded32(uint16_t command, double value, const char *text)
    {
        // An empty result means the rounded value does not fit in 32 bits.
        const auto rounded = roundToInt32(value);
        if (!rounded) {
            fail(command, text, QStringLiteral("Overflow"));
            return;
        }
        // Negative values travel as two's complement: -1 gives {0xFFFF, 0xFFFF}, and 70000 gives
        // {1, 4464}.
        const auto bits = static_cast<uint32_t>(*rounded);
        add(command, {static_cast<uint16_t>(bits >> 16), static_cast<uint16_t>(bits & 0xFFFF)}, text);
    }

    void fail(uint16_t command, const char *text, const QString &error)
    {
        add(command, {}, text);
        // The error goes on the write just added, which keeps the command's place in the sequence.
        m_out.back().runtimeError = error;
    }

    const NodeConfig &cfg() const { return m_cfg; }
    int slot() const { return m_slot; }
    std::vector<CommandBlockWrite> take() { return std::move(m_out); }

private:
    const NodeConfig &m_cfg;
    int m_slot;
    QString m_prefix;
    std::vector<CommandBlockWrite> m_out;
};

// Compares exact model names, so case or extra characters do not match.
bool isOneOf(const QString &model, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (model == QLatin1String(name))
            return true;
    return false;
}

void rangeCodes(SlotCommands &b, int n)
{
    const int s = b.slot();
    b.addPerChannel(
        64, n, [&](int c) { return std::vector<uint16_t>{word(b.cfg().RangeCode[s][c])}; },
        " Range Code OK!");
}

void scaling(SlotCommands &b, int n)
{
    const int s = b.slot();
    b.addPerChannel(
        65, n,
        [&](int c) {
            return std::vector<uint16_t>{word(b.cfg().UserDefLRange[s][c]),
                                         word(b.cfg().UserDefHRange[s][c])};
        },
        " scale low/high value OK!");
}

void alarms(SlotCommands &b, int n)
{
    const int s = b.slot();
    b.addPerChannel(
        66, n,
        [&](int c) {
            return std::vector<uint16_t>{word(b.cfg().LowAlarmVal[s][c]), word(b.cfg().HighAlarmVal[s][c])};
        },
        " alarm low/high value OK!");
    b.add(67, {word(b.cfg().AlarmMode[s])}, " alarm enable/disable mode OK!");
}

void breakLine(SlotCommands &b, const char *text)
{
    // Bits 16..23 travel in the first register, bits 24..31 are not sent.
    const auto mode = static_cast<uint32_t>(b.cfg().CHBreakLineMode[b.slot()]);
    // A mode of 0x00AB1234 is sent as {0xAB, 0x1234}.
    b.add(81, {static_cast<uint16_t>((mode >> 16) & 0xFF), static_cast<uint16_t>(mode & 0xFFFF)}, text);
}

void analogOutputValues(SlotCommands &b, int n)
{
    const int s = b.slot();
    const NodeConfig &cfg = b.cfg();
    b.addPerChannel(
        48, n, [&](int c) { return std::vector<uint16_t>{word(cfg.PowerOnValue[s][c])}; },
        " AO power on value OK!");
    b.addPerChannel(
        49, n, [&](int c) { return std::vector<uint16_t>{word(cfg.SafeValue[s][c])}; }, " AO safe value OK!");
    b.addPerChannel(
        50, n,
        [&](int c) {
            // The power-on mode goes in the high byte and the safe mode in the low byte: modes 1
            // and 2 give 258.
            return std::vector<uint16_t>{
                static_cast<uint16_t>(cfg.PowerOnValueMode[s][c] * 256 + cfg.SafeValueMode[s][c])};
        },
        " AO fault mode OK!");
}

void thermoCommon(SlotCommands &b, int n)
{
    rangeCodes(b, n);
    scaling(b, n);
    alarms(b, n);
}

void cjc(SlotCommands &b)
{
    const int s = b.slot();
    b.add(80, {word(b.cfg().CJCSetting[s]), word(b.cfg().CJCValue[s])}, " CJC enable/disable mode OK!");
}

void classBlocks(SlotCommands &b)
{
    const NodeConfig &cfg = b.cfg();
    const int s = b.slot();
    const QString &model = cfg.Module[s];
    const char *thermoBreakLine = " channel breakline detected function OK!";

    if (model == QLatin1String("Q-5121")) {
        b.add(32,
              {word(cfg.DO_PowerONValue_High[s]), word(cfg.DO_PowerONValue_Low[s]),
               word(cfg.DO_SafeValue_High[s]), word(cfg.DO_SafeValue_Low[s])},
              " DO power on and safe value OK!");
        // The DO fault mode uses only channel 0's modes for the whole module.
        b.add(33, {static_cast<uint16_t>(cfg.PowerOnValueMode[s][0] * 256 + cfg.SafeValueMode[s][0])},
              " DO fault mode OK!");
    } else if (model == QLatin1String("Q-5610")) {
        rangeCodes(b, cfg.PIChannel[s]);
        b.addRounded32(97, cfg.PI_FilterInterval[s], " PI filter interval OK!");
        b.add(98, {cfg.Pi_LPFMode[s], 0, word(cfg.Pi_EdgeTrig[s])}, " PI filter configuration OK!");
        b.addRounded32(99, cfg.PI_Impendance[s], " PI filter impendance and counter limit OK!");
    } else if (model == QLatin1String("Q-5121T")) {
        const int n = cfg.POChannel[s];
        rangeCodes(b, n);
        b.addPerChannel(
            112, n, [&](int c) { return std::vector<uint16_t>{word(cfg.RefTime[s][c])}; },
            " Reference Time OK!");
        b.addPerChannel(
            113, n,
            [&](int c) {
                return std::vector<uint16_t>{word(cfg.OffsetTime[s][c]), word(cfg.PWMCount[s][c])};
            },
            " Offset Time OK!");
        b.addPerChannel(
            114, n,
            [&](int c) {
                return std::vector<uint16_t>{word(cfg.CyclicSteps[s][c]), word(cfg.DutySteps[s][c])};
            },
            " Cyclic Steps and Duty Steps OK!");
        b.addPerChannel(
            115, n, [&](int c) { return std::vector<uint16_t>{cfg.SafeValueMode[s][c]}; },
            " PO fault mode OK!");
    } else if (model == QLatin1String("Q-5420AU")) {
        const int n = cfg.AOChannel[s];
        rangeCodes(b, n);
        breakLine(b, " Channel breakline detected function OK!");
        alarms(b, n);
        analogOutputValues(b, n);
    } else if (isOneOf(model, {"Q-5420A", "Q-5420AH", "Q-5420U", "Q-5420U2"})) {
        const int n = cfg.AOChannel[s];
        alarms(b, n);
        analogOutputValues(b, n);
    } else if (model == QLatin1String("Q-5310")) {
        thermoCommon(b, cfg.AIChannel[s]);
        breakLine(b, thermoBreakLine);
    } else if (model == QLatin1String("Q-5340")) {
        thermoCommon(b, cfg.AIChannel[s]);
        cjc(b);
        breakLine(b, thermoBreakLine);
    } else if (model == QLatin1String("Q-5350")) {
        thermoCommon(b, cfg.AIChannel[s]);
        cjc(b);
        breakLine(b, thermoBreakLine);
        // The filter block is sent only when MCUVersion is 301 or higher.
        if (cfg.MCUVersion >= 301)
            b.add(
                82,
                {word(cfg.AIDigitalFilterMode[s]), word(cfg.AIFilterAux[s]), word(cfg.TransformerSetting[s])},
                " AI filter mode OK!");
    } else if (isOneOf(model, {"Q-5330A", "Q-5330A2", "Q-5330AH", "Q-5330U"})) {
        // Models not named here get only the common commands around the NMT switches.
        alarms(b, cfg.AIChannel[s]);
    }
}

} // namespace

std::vector<CommandBlockWrite> downloadSlotCommands(const NodeConfig &setting, int slot)
{
    // Only slots whose DownloadPending is kTrue produce commands; an out-of-range slot gives an
    // empty list.
    if (slot < 0 || slot >= kUsedSlots || setting.DownloadPending[slot] != kTrue)
        return {};
    SlotCommands b(setting, slot);
    // The slot is switched to pre-operational before any configuration write and is switched back
    // to operational only after the last one.
    b.add(1, {kPreOperational}, " NMT to PreOp-Mode");
    b.add(16, {word(setting.RedundancyToSlot[slot])}, " redundancy status");
    b.add(17, {word(setting.BreakLineFunc[slot])}, " terminal line detect function OK!");
    classBlocks(b);
    b.add(1, {kOperational}, " NMT to OP-Mode");
    return b.take();
}

std::vector<CommandBlockWrite> downloadWrites(const NodeConfig &setting, int slot)
{
    // Also requires ModuleExist to be kTrue, so a pending slot with no module sends nothing.
    if (slot < 0 || slot >= kUsedSlots || setting.ModuleExist[size_t(slot)] != kTrue)
        return {};
    return downloadSlotCommands(setting, slot);
}

QString downloadSlotDoneText(int slot)
{
    return QStringLiteral("Write IOM %1 configuration OK!").arg(slot);
}

QString downloadSlotErrorText(int slot)
{
    return QStringLiteral("Write IOM %1 configuration Error!!!").arg(slot);
}

QString downloadTimeoutText(int slot)
{
    return QStringLiteral("Response Timeout on slot %1").arg(slot);
}

QString downloadErrorResponseText(int slot)
{
    return QStringLiteral("Receive Error Messages on slot %1").arg(slot);
}

} // namespace ondrix
