#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ondrix
{

// A channel the unattended run trends: class "DI", "DO", "AI" or "AO" and its
// address (32*slot + channel for DI/DO, 16*slot + channel for AI/AO).
struct TrendChannelOption {
    QString ioClass;
    int address = 0;
    bool operator==(const TrendChannelOption &) const = default;
};

// What the command line of Ondrix-40 asks for.
struct CommandLineOptions {
    std::optional<QString> host;
    std::optional<uint16_t> modbusPort;
    std::optional<uint16_t> commandPort;
    bool demo = false;
    QString demoStation; // station file of the demo; empty: the examples' demo station
    // Unattended run, for checks and for commissioning scripts.
    bool connect = false;
    bool upload = false;
    bool monitor = false;
    // After the upload: a HART send and reply read; the picture shows the HART window.
    bool hart = false;
    // After the other steps: the traffic window opens; the picture shows it.
    bool traffic = false;
    QString page;    // "MappingTable" or "EventLog"
    int slot = -1;   // slot picture clicked after the Upload (0..7)
    int mcu = -1;    // MCU picture clicked after the Upload (0..1)
    int tab = -1;    // tab shown on the page a click opened
    QString subPage; // "mode" or "value": sub-page shown on the page a click opened
    QString screenshot;
    int screenshotDelayMs = 3000;
    // Trend window: channels to add, ticks to wait, CSV file to export.
    QList<TrendChannelOption> trend;
    int trendTicks = 5;
    QString trendCsv;
    // After the upload: values stored through the pages (as `ondrix40-cli
    // set` takes them), then the "Review changes..." dialog; the picture shows it.
    bool review = false;
    QStringList reviewSet;
    // After the upload: values stored through the pages, then Disconnect
    // pressed; the picture shows the window with its question about the
    // changes not downloaded.
    QStringList disconnectAfterSet;
    bool help = false;
    bool version = false;
};

struct ParsedCommandLine {
    CommandLineOptions options;
    QString error; // empty when the command line is good
};

// Arguments without the program name.
ParsedCommandLine parseCommandLine(const QStringList &arguments);
QString commandLineUsage();

} // namespace ondrix
