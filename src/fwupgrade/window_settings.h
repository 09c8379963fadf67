#pragma once

#include <QPoint>

#include <optional>

namespace ondrix::fw
{

// The per-user settings of the upgrade tool (an INI file under the user's
// configuration folder): only where the progress window was last closed.
inline constexpr const char *kSettingsOrganisation = "Ondrix";
inline constexpr const char *kSettingsApplication = "Ondrix-40_IO_FW_upgrade_tool";

std::optional<QPoint> loadProgressPosition();
void saveProgressPosition(const QPoint &position);

} // namespace ondrix::fw
