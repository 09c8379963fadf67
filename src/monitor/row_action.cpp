/*
 * Turns a double-click on a monitoring row into a RowAction that the window carries out, and
 * parses the answers typed into the output input boxes. rowDoubleClickAction picks a builder by
 * table. The IOM summary reads its slot and the pair's live states from ConfigReal. The four
 * writable mapping tables first parse the row's address, slot, channel and range code through
 * readMappingRow, and any parsing failure becomes an Error action. The answer parsers and
 * pulseOutputWrite run later, once the window has shown the prompt the action carries.
 */
#include "monitor/row_action.h"

#include "model/nmt_state.h"
#include "model/number_text.h"
#include "monitor/channel_address.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ondrix
{

namespace
{

const QString kTypeMismatch = QStringLiteral("Type mismatch");
const QString kOverflow = QStringLiteral("Overflow");
const QString kNoValueEntered = QStringLiteral("No value was entered: nothing was written to the output.");
const QString kNotANumber = QStringLiteral("\"%1\" is not a number: nothing was written to the output.");

RowAction errorAction(const QString &text)
{
    RowAction action;
    action.kind = RowAction::Kind::Error;
    action.error = text;
    return action;
}

// Decimal only, after trimming blanks; an empty text, a letter or a value beyond int range gives
// no number.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Builds the box text: slot, module and channel on one line ending "output value=?", then the
// range hint on the next; an unknown range code leaves that second line empty.
QString outputPrompt(const QString &slot, const QString &module, int channel, const QString &hint)
{
    return QStringLiteral("Slot ") + slot + QLatin1Char(' ') + module + QLatin1Char(' ') +
           QStringLiteral("Channel ") + QString::number(channel) + QStringLiteral("  output value=?") +
           QStringLiteral("\r\n") + hint;
}

QString analogOutputHint(int16_t code)
{
    switch (code) {
    case 0x31:
        return QStringLiteral("0~20mA");
    case 0x33:
        return QStringLiteral("-10~10V");
    case 0x34:
        return QStringLiteral("0~5V");
    default:
        return QString();
    }
}

QString pulseOutputHint(int16_t code)
{
    switch (code) {
    case 0x60:
        return QStringLiteral("One-Shot");
    case 0x61:
        return QStringLiteral("Continues");
    default:
        return QString();
    }
}

// The cells every mapping-row action reads.
struct MappingRow {
    int address = 0;
    QString slotText;
    int slot = 0;
    int channel = 0;
    QString module;
    int16_t rangeCode = 0;
};

std::optional<MappingRow> readMappingRow(const TableData &data, int row, QString *error)
{
    if (row < 0 || row >= data.rowCount()) {
        *error = QStringLiteral("No row is selected");
        return std::nullopt;
    }
    MappingRow r;
    const std::optional<int> address = addressFromText(data.cell(row, AddressColumn));
    const std::optional<int> slot = wholeNumber(data.cell(row, SlotColumn));
    const std::optional<int> channel = wholeNumber(data.cell(row, ChannelColumn));
    const std::optional<int16_t> code = rangeCodeFromComment(data.cell(row, CommentColumn));
    // All four cells must parse, so a row whose comment carries no range code is refused with
    // "Type mismatch" just like a non-numeric slot.
    if (!address || !slot || !channel || !code) {
        *error = kTypeMismatch;
        return std::nullopt;
    }
    r.address = *address;
    // The slot text is rebuilt from the number, so a cell " 03" shows as "3" in the prompt.
    r.slotText = QString::number(*slot);
    r.slot = *slot;
    r.channel = *channel;
    r.module = data.cell(row, ModuleColumn).trimmed();
    r.rangeCode = *code;
    return r;
}

RowAction analogOutputAction(const MappingRow &r)
{
    RowAction action;
    action.kind = RowAction::Kind::AskAnalogOutput;
    action.address = r.address;
    action.rangeCode = r.rangeCode;
    // The title's channel comes from the address, not from the Channel cell: address 40021 gives
    // 40021 % 16 = 5.
    const int channel = r.address % 16;
    action.title =
        QStringLiteral("Slot ") + r.slotText + QStringLiteral(" Channel ") + QString::number(channel);
    action.prompt = outputPrompt(r.slotText, r.module, channel, analogOutputHint(r.rangeCode));
    return action;
}

RowAction digitalOutputAction(const MappingRow &r, const QString &valueCell)
{
    RowAction action;
    action.kind = RowAction::Kind::SwitchDigitalOutput;
    action.address = r.address;
    action.rangeCode = r.rangeCode;
    QString value = valueCell;
    value.remove(QLatin1Char(' '));
    // Toggles the coil: a Value cell reading "ON" once blanks are removed asks for 0, which
    // switches it off; any other text asks for 255.
    action.digitalValue = value == QStringLiteral("ON") ? 0 : 255;
    return action;
}

RowAction pulseOutputAction(const MappingRow &r)
{
    RowAction action;
    action.kind = RowAction::Kind::AskPulseOutput;
    action.address = r.address;
    action.rangeCode = r.rangeCode;
    // This title carries the whole address, and the prompt uses the Channel cell.
    action.title = QStringLiteral("Channel ") + QString::number(r.address);
    action.prompt = outputPrompt(r.slotText, r.module, r.channel, pulseOutputHint(r.rangeCode));
    return action;
}

RowAction pulseInputAction(const MappingRow &r)
{
    // Only range code 0x53 has an action; other pulse inputs do nothing.
    if (r.rangeCode != 0x53)
        return {};
    // Keeps the slot within one register and the channel shift within 16 bits: channel 3 gives the
    // mask 0x0008.
    if (r.slot < 0 || r.slot > 0xFFFF || r.channel < 0 || r.channel > 15)
        return errorAction(kOverflow);
    RowAction action;
    action.kind = RowAction::Kind::WriteRegisters;
    action.address = r.address;
    action.rangeCode = r.rangeCode;
    action.write = {kCommandBlockAddress, {0x0060, uint16_t(r.slot), uint16_t(1u << r.channel)}};
    return action;
}

RowAction iomSummaryAction(const TableData &data, int row, const NodeConfig &real)
{
    if (row < 0 || row >= data.rowCount())
        return errorAction(QStringLiteral("No row is selected"));
    const std::optional<int> slot = wholeNumber(data.cell(row, IomSlotColumn));
    if (!slot)
        return errorAction(kTypeMismatch);
    // A slot number outside the used slots is not an error; it simply has no action.
    if (*slot < 0 || *slot >= kUsedSlots)
        return {};
    // Pairs are even/odd neighbours: slot 2 pairs with 3, and slot 5 with 4.
    const int partner = *slot % 2 == 1 ? *slot - 1 : *slot + 1;
    constexpr int16_t kDuplex = 1;
    // Only a pair where both modules are operational and both are set to duplex gets a command;
    // any other state does nothing, without a message.
    if (real.NMTState[*slot] != NmtState::Operational || real.NMTState[partner] != NmtState::Operational ||
        real.RedundancyToSlot[*slot] != kDuplex || real.RedundancyToSlot[partner] != kDuplex)
        return {};
    // The command is aimed at the partner when the clicked slot's RedundancyRole is 5, otherwise
    // at the clicked slot itself.
    const int target = real.RedundancyRole[*slot] == 5 ? partner : *slot;
    RowAction action;
    action.kind = RowAction::Kind::WriteRegisters;
    action.write = {kCommandBlockAddress, {0x0000, uint16_t(target), 0x0005}};
    return action;
}

} // namespace

RowAction rowDoubleClickAction(MonitorTable table, const TableData &data, int row, const Station &station)
{
    // An empty list has no action, so no "No row is selected" error is shown for it.
    if (data.isEmpty())
        return {};
    if (table == MonitorTable::IOMSummary)
        return iomSummaryAction(data, row, station.ConfigReal);
    if (table != MonitorTable::AOMapping && table != MonitorTable::DOMapping &&
        table != MonitorTable::POMapping && table != MonitorTable::PIMapping)
        return {};

    QString error;
    const std::optional<MappingRow> r = readMappingRow(data, row, &error);
    if (!r)
        return errorAction(error);
    switch (table) {
    case MonitorTable::AOMapping:
        return analogOutputAction(*r);
    case MonitorTable::DOMapping:
        return digitalOutputAction(*r, data.cell(row, ValueColumn));
    case MonitorTable::POMapping:
        return pulseOutputAction(*r);
    case MonitorTable::PIMapping:
        return pulseInputAction(*r);
    default:
        return {};
    }
}

std::optional<float> analogOutputAnswer(const std::optional<QString> &answer, QString *error)
{
    if (!answer)
        return std::nullopt;
    // An answer pasted from another program may carry the line end of its
    // source; like the blanks, it is not part of the number.
    QString text = *answer;
    text.remove(u'\r');
    // Reads the number at the start of the text with no hex marker accepted; text after the number
    // is ignored.
    const std::optional<double> number = readNumberPrefix(text, {.hexMarker = false});
    if (!number) {
        // Writing 0 for a slip of the keyboard would move a live output.
        if (error)
            *error = answer->trimmed().isEmpty() ? kNoValueEntered : kNotANumber.arg(answer->trimmed());
        return std::nullopt;
    }
    const double value = *number;
    // Rejects infinities, NaN and magnitudes a float cannot hold: 1e39 exceeds the float maximum
    // of about 3.4e38 and gives "Overflow".
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max())) {
        if (error)
            *error = kOverflow;
        return std::nullopt;
    }
    return float(value);
}

std::optional<int32_t> pulseOutputAnswer(const std::optional<QString> &answer, QString *error)
{
    // Only an untouched empty answer becomes 0; a text of blanks alone is trimmed to empty below
    // and refused.
    if (!answer || answer->isEmpty())
        return 0;
    QString digits = answer->trimmed();
    const auto isHexDigit = [](QChar ch) {
        const char16_t c = ch.unicode();
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isHexDigit)) {
        if (error)
            *error = kTypeMismatch;
        return std::nullopt;
    }
    // Leading zeros are dropped while keeping one digit, so "000000001" counts as one digit and
    // "0" stays "0".
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.size() > 8) {
        if (error)
            *error = kOverflow;
        return std::nullopt;
    }
    // Eight hex digits fit 32 bits; the cast reads the top bit as the sign, so "FFFFFFFF" gives
    // -1.
    return int32_t(digits.toUInt(nullptr, 16));
}

RegisterWrite pulseOutputWrite(int address, int32_t value)
{
    // Splits the unsigned bits so the sign lands in the high word: -1 gives 0xFFFF, 0xFFFF, and
    // 0x12345678 gives 0x1234, 0x5678.
    const auto bits = uint32_t(value);
    return {uint16_t(address), {uint16_t(bits >> 16), uint16_t(bits & 0xFFFF)}};
}

} // namespace ondrix
