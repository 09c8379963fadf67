/*
 * Sends single AO register and DO coil writes with no request kind. Each send passes
 * kOutputWriteEchoMs as its time limit.
 */
#include "link/output_writes.h"

#include "model/conversions.h"

namespace ondrix
{

void ModbusSetAOValue(ModbusLink &link, Prompter &prompter, int16_t AOChannel, float AOValue,
                      int16_t iRangeCode)
{
    // The conversion comes before the connection check, so an unconvertible value shows its error
    // box even while not connected.
    const std::optional<int16_t> raw = ConverValue2BitDec(iRangeCode, AOValue);
    if (!raw) {
        prompter.message(QStringLiteral("Error"), QString::fromLatin1(kOverflowText), PromptIcon::Critical);
        return;
    }
    if (!link.isConnected())
        return;
    // The range-converted raw value is reinterpreted as unsigned 16 bits for the register write.
    link.send(writeRegisterRequest(uint16_t(AOChannel), uint16_t(*raw)), std::nullopt, kOutputWriteEchoMs);
}

void ModbusSetDOValue(ModbusLink &link, int16_t DOChannel, uint8_t DOValue)
{
    if (!link.isConnected())
        return;
    link.send(writeCoilRequest(uint16_t(DOChannel), DOValue), std::nullopt, kOutputWriteEchoMs);
}

} // namespace ondrix
