#pragma once

#include <QPixmap>
#include <QString>

namespace ondrix
{

inline constexpr const char *kModuleFrontPicture = "Module_Front.gif";
inline constexpr const char *kModuleMcuPicture = "Module_MCU.gif";
inline constexpr const char *kModulePowerPicture = "Module_PWM.gif";

// Size the controller picture gives each module.
inline constexpr int kModulePictureWidth = 24;
inline constexpr int kModulePictureHeight = 104;

// The picture file from the folder; a placeholder of the module size when the
// file is missing or cannot be read, so the controller picture stays whole.
QPixmap loadProgramPicture(const QString &folder, const QString &fileName);
QPixmap placeholderPicture();

// The two pictures of the Monitor tool bar button.
QPixmap monitorPicture(bool on);
// The stretched picture of the splash window.
QPixmap splashPicture(const QSize &size);

} // namespace ondrix
