/*
 * Reads and writes the progress window's position as X and Y in the Settings group of the per-user
 * INI file, opening a fresh QSettings on each call.
 */
#include "fwupgrade/window_settings.h"

#include <QSettings>

namespace ondrix::fw
{

std::optional<QPoint> loadProgressPosition()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kSettingsOrganisation),
                       QString::fromLatin1(kSettingsApplication));
    settings.beginGroup(QStringLiteral("Settings"));
    bool okX = false;
    bool okY = false;
    const int x = settings.value(QStringLiteral("X")).toInt(&okX);
    const int y = settings.value(QStringLiteral("Y")).toInt(&okY);
    // If X or Y is missing or not a number, the caller gets no position rather than a made-up 0,0
    // point.
    if (!okX || !okY)
        return std::nullopt;
    return QPoint(x, y);
}

void saveProgressPosition(const QPoint &position)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kSettingsOrganisation),
                       QString::fromLatin1(kSettingsApplication));
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("X"), position.x());
    // The values reach the file when the QSettings object goes out of scope and syncs.
    settings.setValue(QStringLiteral("Y"), position.y());
}

} // namespace ondrix::fw
