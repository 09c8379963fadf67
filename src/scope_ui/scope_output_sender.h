#pragma once

namespace ondrix
{

class ModbusLink;
class Prompter;
struct ScopeOutputWrite;

// Carries out a write of "Channel Information" with the link's single output
// writes; an unreadable value shows its failure in an "Error" box.
void sendScopeOutput(ModbusLink &link, Prompter &prompter, const ScopeOutputWrite &write);

} // namespace ondrix
