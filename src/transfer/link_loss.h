#pragma once

#include "model/station.h"

#include <QString>

namespace ondrix
{

// What a lost link does to the station: nothing the engineer sees or set is
// thrown away. ConfigReal stays as last read (or loaded), ConfigSetting with
// its Download marks stays, so the pages, Save and a Download after the next
// Connect work on them as in offline mode after a settings file load. What
// stood only for the connected controller is forgotten here. Returns the
// logged text: the time of day, the lost link and how many slots hold
// changes not downloaded.
QString keepStationOnLinkLoss(Station &station);

} // namespace ondrix
