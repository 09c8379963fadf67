#include "cli/cli_options.h"
#include "cli/cli_session.h"
#include "cli/console_event_dispatcher.h"
#include "cli/fields_command.h"
#include "cli/terminal_progress.h"

#include <QCoreApplication>
#include <QFileInfo>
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
        err << "ondrix40-cli: " << parsed.error << "\n\n" << cliUsageText();
        return kExitUsage;
    }
    const CliOptions &options = *parsed.options;
    if (options.command == CliCommand::Help) {
        out << cliUsageText();
        return kExitSuccess;
    }
    if (options.command == CliCommand::Fields) {
        printFields(out);
        return kExitSuccess;
    }
    if (options.command == CliCommand::Download) {
        // A settings file that cannot be read would load as an empty station
        // and download nothing: refuse it before connecting.
        const QFileInfo file(options.file);
        if (!file.isFile() || !file.isReadable()) {
            err << "ondrix40-cli: cannot read the settings file " << options.file << "\n\n" << cliUsageText();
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
