/*
 * Turns raw live values and status fields of the controller and its modules into the cell texts of
 * the mapping lists and the summaries. Each function depends only on its argument, and every
 * status function maps any value it does not know to "ERROR".
 */
#include "monitor/live_cell_texts.h"

#include "model/nmt_state.h"
#include "model/node_config.h"

namespace ondrix
{

QString digitalValueText(int16_t flag)
{
    // Only exactly kTrue reads ON; any other value, 1 included, reads OFF.
    return flag == kTrue ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString pulseInputValueText(int32_t value)
{
    return QString::number(value);
}

QString pulseOutputValueText(int32_t value)
{
    // The unsigned cast shows a negative value's bits: -1 gives "0xFFFFFFFF".
    return QStringLiteral("0x") + QString::number(uint32_t(value), 16).toUpper();
}

QString firmwareVersionText(int16_t version)
{
    return QString::number(version / 10.0, 'f', 1) + QLatin1Char('v');
}

QString controllerVersionText(int16_t version)
{
    // Hundredths with two decimals keep a leading zero: 5 gives "0.05v".
    return QString::number(version / 100.0, 'f', 2) + QLatin1Char('v');
}

QString nmtStateText(int16_t state)
{
    switch (state) {
    case NmtState::Empty:
        return QStringLiteral("EMPTY");
    case NmtState::Halt:
        return QStringLiteral("HALT");
    case NmtState::BootUpDone:
        return QStringLiteral("BOOTUP_OK");
    case NmtState::FirmwareUpdate:
        return QStringLiteral("FW_UPDATE");
    case NmtState::PreOperational:
        return QStringLiteral("PREOPERATION");
    case NmtState::Operational:
        return QStringLiteral("OPERATION");
    case NmtState::Stopped:
        return QStringLiteral("STOP");
    default:
        return QStringLiteral("ERROR");
    }
}

QString redundancyModeText(int16_t redundancyToSlot)
{
    switch (redundancyToSlot) {
    case 0:
        return QStringLiteral("SINGLE");
    case 1:
        return QStringLiteral("DUPLEX");
    default:
        return QStringLiteral("ERROR");
    }
}

QString redundancyRoleText(int16_t role)
{
    switch (role) {
    case 0:
        return QStringLiteral("INITIAL");
    case 1:
    case 5:
        return QStringLiteral("MASTER");
    case 2:
        return QStringLiteral("SLAVE");
    default:
        return QStringLiteral("ERROR");
    }
}

QString mcuStatusText(int16_t status)
{
    switch (status) {
    case 32:
        return QStringLiteral("Master MCU");
    case 33:
        return QStringLiteral("Slave MCU");
    default:
        return QStringLiteral("ERROR");
    }
}

QString anotherMcuStatusText(int16_t status)
{
    switch (status) {
    case 0:
        return QStringLiteral("NO MCU");
    case 1:
        return QStringLiteral("MCU Timeout");
    case 2:
        return QStringLiteral("MCU Undefine");
    case 16:
        return QStringLiteral("MCU LIVE");
    default:
        return QStringLiteral("ERROR");
    }
}

QString hexWord(int16_t value, int digits)
{
    // The cast keeps the bits of a negative value, and rightJustified only pads and never cuts:
    // hexWord(-2, 4) gives "0xFFFE", hexWord(10, 2) gives "0x0A", and hexWord(0x123, 2) gives
    // "0x123".
    return QStringLiteral("0x") +
           QString::number(uint16_t(value), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString hexLong(int32_t value, int digits)
{
    // hexLong(-1, 8) gives "0xFFFFFFFF"; hexLong(255, 8) gives "0x000000FF".
    return QStringLiteral("0x") +
           QString::number(uint32_t(value), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

} // namespace ondrix
