#pragma once

namespace ondrix
{

class MainWindow;
class SettingsCommands;

// The File menu's settings entries and the Load and Save buttons run the
// settings commands; a load shows node 0 in the node selector and the
// "(Offline Mode)" caption.
void connectSettingsCommands(MainWindow &window, SettingsCommands &commands);

} // namespace ondrix
