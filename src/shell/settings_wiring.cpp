/*
 * Ties the window's four settings menu entries and its Load and Save buttons to the matching
 * SettingsCommands methods, whose bool results these connections drop. It also sends the commands'
 * two signals back: loadingNode selects the node and stationLoaded sets the Offline caption.
 */
#include "shell/settings_wiring.h"

#include "shell/main_window.h"
#include "shell/settings_commands.h"

namespace ondrix
{

void connectSettingsCommands(MainWindow &window, SettingsCommands &commands)
{
    QObject::connect(&window, &MainWindow::loadSettingRequested, &commands, &SettingsCommands::loadSetting);
    QObject::connect(&window, &MainWindow::loadSettingFromRequested, &commands,
                     &SettingsCommands::loadSettingFrom);
    QObject::connect(&window, &MainWindow::saveSettingRequested, &commands, &SettingsCommands::saveSetting);
    QObject::connect(&window, &MainWindow::saveSettingAsRequested, &commands,
                     &SettingsCommands::saveSettingAs);
    QObject::connect(&window, &MainWindow::loadButtonRequested, &commands, &SettingsCommands::loadButton);
    QObject::connect(&window, &MainWindow::saveButtonRequested, &commands, &SettingsCommands::saveButton);
    QObject::connect(&commands, &SettingsCommands::loadingNode, &window, &MainWindow::selectNode);
    // The window is the lambda's context object, so this connection ends when the window is
    // destroyed.
    QObject::connect(&commands, &SettingsCommands::stationLoaded, &window,
                     [&window] { window.setCaptionMode(CaptionMode::Offline); });
}

} // namespace ondrix
