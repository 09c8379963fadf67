#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace ondrix
{

inline constexpr const char *kModuleFrontPicture = "Module_Front.gif";
inline constexpr const char *kModuleMcuPicture = "Module_MCU.gif";
inline constexpr const char *kModulePowerPicture = "Module_PWM.gif";

// Size the controller picture gives each module.
inline constexpr int kModulePictureWidth = 24;
inline constexpr int kModulePictureHeight = 104;

// The folders a picture file is looked for in, in this order: the program's
// own folder (a build tree) and the installed data folder beside it
// (PREFIX/bin -> PREFIX/share/ondrix40/pictures).
QStringList programPictureFolders(const QString &programFolder);
// The path of the picture file, or empty when none of the folders holds it.
QString findProgramPicture(const QString &programFolder, const QString &fileName);
// One line naming the controller picture files that cannot be found and where
// they were looked for; empty when all are there.
QString missingProgramPicturesText(const QString &programFolder);

// The picture file from the program's picture folders; a placeholder of the
// module size when the file is missing or cannot be read, so the controller
// picture stays whole.
QPixmap loadProgramPicture(const QString &programFolder, const QString &fileName);
QPixmap placeholderPicture();

// The two pictures of the Monitor tool bar button.
QPixmap monitorPicture(bool on);
// The stretched picture of the splash window.
QPixmap splashPicture(const QSize &size);

} // namespace ondrix
