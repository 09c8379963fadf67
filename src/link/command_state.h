#pragma once

#include <QString>

namespace ondrix
{

enum class LinkPhase { Offline, Connecting, Connected };

// Which commands the window offers, decided from the connection; the window
// only applies it. Tool bar buttons: 1 Connect, 2 Disconnect, 3 Upload,
// 4 Download, 6 Monitor, 8 Tread.
struct CommandState {
    bool connectButton = true;
    bool disconnectButton = false;
    bool uploadButton = false;
    bool downloadButton = false;
    bool monitorButton = false;
    bool treadButton = false;

    bool connectMenu = true;
    bool disconnectMenu = false;
    bool monitorMenu = false;
    bool treadMenu = false;
    bool hartMenu = false;

    // LblNetID, TxtNetID and CmdSetNetID.
    bool netIdVisible = false;
    QString netIdText;

    bool operator==(const CommandState &) const = default;
};

CommandState commandStateFor(LinkPhase phase, int netId = 0);

// The monitoring toggle as the window shows it: the check mark of "Enable",
// the Monitor button's picture and the text of its drop-down entry 1.
struct MonitorState {
    bool enableChecked = false;
    bool enableMenu = false; // "Enable" can be chosen (disabled by Disconnect)
    bool pictureOn = false;
    QString dropDownText = QStringLiteral("Enable");

    bool operator==(const MonitorState &) const = default;
};

} // namespace ondrix
