/*
 * Dispatches a ScopeOutputWrite by its kind: nothing for None, a critical "Error" box for Error,
 * and a single DO or AO write through the link; the address is narrowed to int16_t for those
 * writes.
 */
#include "scope_ui/scope_output_sender.h"

#include "link/output_writes.h"
#include "scope/channel_info.h"

namespace ondrix
{

void sendScopeOutput(ModbusLink &link, Prompter &prompter, const ScopeOutputWrite &write)
{
    switch (write.kind) {
    case ScopeOutputWrite::Kind::None:
        return;
    case ScopeOutputWrite::Kind::Error:
        prompter.message(QStringLiteral("Error"), write.error, PromptIcon::Critical);
        return;
    case ScopeOutputWrite::Kind::DigitalOutput:
        ModbusSetDOValue(link, int16_t(write.address), write.digitalValue);
        return;
    case ScopeOutputWrite::Kind::AnalogOutput:
        // Unlike the DO write, the AO write also takes the prompter and the channel's range code.
        ModbusSetAOValue(link, prompter, int16_t(write.address), write.analogValue, write.rangeCode);
        return;
    }
}

} // namespace ondrix
