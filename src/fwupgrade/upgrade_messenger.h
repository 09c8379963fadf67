#pragma once

#include <QString>

#include <optional>

namespace ondrix::fw
{

// Message boxes and the file dialog of the upgrade tool.
class UpgradeMessenger
{
public:
    virtual ~UpgradeMessenger() = default;
    virtual void message(const QString &caption, const QString &text) = 0;
    // Empty optional: the engineer cancelled.
    virtual std::optional<QString> openFirmwareFile() = 0;
};

} // namespace ondrix::fw
