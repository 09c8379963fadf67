#pragma once

#include "cli/hart_arguments.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ondrix
{

enum class CliCommand {
    Help,
    Version,
    Info,
    Upload,
    Download,
    Poll,
    WriteDo,
    WriteAo,
    ExportSummary,
    Hart,
    Set,
    Fields,
    Diff
};

// Exit codes of ondrix40-cli.
enum CliExit : int {
    kExitSuccess = 0,
    kExitUsage = 1,
    kExitConnection = 2,
    kExitTransfer = 3,
    kExitDiffers = 4, // diff: the controller's configuration differs from the file
};

struct CliOptions {
    QString host = QStringLiteral("127.0.0.1");
    quint16 modbusPort = 502;
    quint16 commandPort = 10000;
    QString traceFile; // empty: no trace
    CliCommand command = CliCommand::Help;
    QString file;    // upload -o FILE, download FILE, export-summary FILE, set -o FILE, diff FILE
    int cycles = 1;  // poll --cycles N
    int address = 0; // write-do, write-ao
    bool on = false; // write-do
    float value = 0; // write-ao
    int16_t rangeCode = 0;
    HartCliArguments hart;
    QStringList assignments; // set: SLOT.FIELD[CH]=VALUE ...
    QString helpText;        // Help of one command: its own text; empty: the overview
    bool dryRun = false;     // set --dry-run: print the changes, send nothing
    bool noSnapshot = false; // download, set: no snapshot before the Download
};

struct CliParseResult {
    std::optional<CliOptions> options; // empty: usage error
    QString error;                     // why, for the usage message
};

// Parses the arguments after the program name.
CliParseResult parseCliArguments(const QStringList &args);

// The overview printed by --help and after every usage error.
QString cliUsageText();

} // namespace ondrix
