#include "cli/cli_options.h"
#include "cli/cli_session.h"
#include "model/console_event_dispatcher.h"
#include "cli/fields_command.h"
#include "cli/terminal_progress.h"
#include "link/controller_text.h"
#include "cli/download_file_check.h"
#include "settings/safe_file_writer.h"
#include "settings/settings_file_check.h"

#include "ondrix_version.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

using namespace ondrix;

int main(int argc, char **argv)
{
    selectConsoleEventDispatcher();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    TerminalProgress terminal(stderr);
    QTextStream err(&terminal);

    const CliParseResult parsed = parseCliArguments(app.arguments().mid(1));
    if (!parsed.options) {
        // The error may quote the user's words: their control characters are
        // escaped as a controller's are.
        err << "ondrix40-cli: " << escapeControlCharacters(parsed.error) << "\n\n" << cliUsageText();
        return kExitUsage;
    }
    const CliOptions &options = *parsed.options;
    if (options.command == CliCommand::Help) {
        out << (options.helpText.isEmpty() ? cliUsageText() : options.helpText);
        return kExitSuccess;
    }
    if (options.command == CliCommand::Version) {
        out << "ondrix40-cli " << ONDRIX_VERSION_TEXT << "\n";
        return kExitSuccess;
    }
    if (options.command == CliCommand::Fields) {
        printFields(out);
        return kExitSuccess;
    }
    if (options.command == CliCommand::Upload || options.command == CliCommand::ExportSummary ||
        (options.command == CliCommand::Set && !options.file.isEmpty())) {
        // Known before connecting: the output could never be saved there.
        if (const QString refusal = saveTargetProblem(options.file); !refusal.isEmpty()) {
            err << "ondrix40-cli: " << refusal << '\n';
            return kExitUsage;
        }
    }
    if (options.command == CliCommand::Download || options.command == CliCommand::Diff) {
        // A file that cannot be read or is no settings file would load as an
        // empty station and download nothing: refuse it before connecting.
        // The command line was right, so the message stands alone.
        if (const std::optional<QString> problem = settingsFileProblem(options.file)) {
            err << "ondrix40-cli: " << *problem << '\n';
            return kExitUsage;
        }
    }
    if (options.command == CliCommand::Download) {
        // Every value is checked before the first module is stopped: a file
        // refused half-way would leave modules pre-operational.
        if (const QString refusal = downloadFileRefusal(options.file); !refusal.isEmpty()) {
            err << refusal;
            return kExitUsage;
        }
    }

    CliSession session(options, out, err);
    terminal.follow(session.core().upload, session.core().download);
    QObject::connect(
        &session, &CliSession::done, &app, [&app](int code) { app.exit(code); }, Qt::QueuedConnection);
    QTimer::singleShot(0, &session, &CliSession::start);
    return app.exec();
}
