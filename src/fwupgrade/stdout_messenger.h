#pragma once

#include "fwupgrade/upgrade_messenger.h"

namespace ondrix::fw
{

// Batch mode: every message is a line on stdout.
class StdoutMessenger : public UpgradeMessenger
{
public:
    void message(const QString &caption, const QString &text) override;
    std::optional<QString> openFirmwareFile() override { return std::nullopt; }
};

} // namespace ondrix::fw
