/*
 * Starts the Ondrix-40 program and answers --help and --version. It builds the station, the main
 * window and the tool's parts, then wires the HART, editor, review, traffic and scope windows and
 * the unattended run to them. It optionally starts the demo simulator and runs the event loop
 * behind a splash window. The unattended run is told when the controller is ready, either at once
 * or after the simulator reports its ports, and when the window is first shown. Its finished()
 * ends the event loop with its exit code.
 */
#include "app/command_line_options.h"
#include "app/demo_simulator.h"
#include "app/traffic_wiring.h"
#include "app/editor_wiring.h"
#include "app/hart_wiring.h"
#include "app/review_wiring.h"
#include "app/tool_assembly.h"
#include "app/unattended_run.h"
#include "app/unattended_trend.h"
#include "model/station.h"
#include "model/station_events.h"
#include "scope_ui/scope_window_host.h"
#include "shell/dialog_prompter.h"
#include "shell/main_window.h"
#include "shell/program_pictures.h"
#include "shell/splash_window.h"

#include "ondrix_version.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    // --help and --version are answered before the window system is opened,
    // so they need no display; the options are read again after it, once Qt
    // has taken its own (-platform, ...) from the command line.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ondrix::ParsedCommandLine early = ondrix::parseCommandLine(arguments);
    // An error found here is not reported yet; the second parse after QApplication reports it.
    if (early.error.isEmpty() && early.options.help) {
        QTextStream(stdout) << ondrix::commandLineUsage();
        return 0;
    }
    if (early.error.isEmpty() && early.options.version) {
        QTextStream(stdout) << "Ondrix-40 " << ONDRIX_VERSION_TEXT << "\n";
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondrix-40"));
    QApplication::setApplicationVersion(QStringLiteral(ONDRIX_VERSION_TEXT));

    const ondrix::ParsedCommandLine parsed = ondrix::parseCommandLine(app.arguments().mid(1));
    if (!parsed.error.isEmpty() || parsed.options.help) {
        // Help goes to stdout and exits with 0; an error goes to stderr with the usage and exits
        // with 1.
        QTextStream err(parsed.options.help ? stdout : stderr);
        if (!parsed.error.isEmpty())
            err << "Ondrix-40: " << parsed.error << "\n";
        err << ondrix::commandLineUsage();
        return parsed.error.isEmpty() ? 0 : 1;
    }
    if (parsed.options.version) {
        QTextStream(stdout) << "Ondrix-40 " << QApplication::applicationVersion() << "\n";
        return 0;
    }
    const ondrix::CommandLineOptions &options = parsed.options;

    // The one station of the run, who hears what happens to it, the prompts
    // and the window whose status line and event log report; everything else
    // is built from these.
    ondrix::Station station;
    ondrix::StationEvents stationEvents;
    ondrix::DialogPrompter prompter;
    ondrix::MainWindow window(station, stationEvents, prompter);
    prompter.setParent(&window);
    ondrix::ReportSink &sink = window.reportSink();
    // Missing pictures are reported on stderr and through the window's report sink, and the
    // program still goes on.
    if (const QString missing = ondrix::missingProgramPicturesText(window.programFolder()); !missing.isEmpty()) {
        std::fprintf(stderr, "Ondrix-40: %s\n", qPrintable(missing));
        sink.report(missing, true);
    }

    // Built before the wirings below, which take its core, session and core prompter.
    ondrix::ToolAssembly tool(window, station, stationEvents, prompter, sink);
    ondrix::ShellSession &session = tool.session;
    // The HART wiring takes the core's prompter, not the dialog prompter.
    ondrix::HartWiring hart(window, tool.core, tool.corePrompter);
    ondrix::EditorWiring editor(window, station, stationEvents, prompter, sink);
    ondrix::ReviewWiring review(window, station, prompter, session, tool.core, editor.pages().models());
    ondrix::TrafficWiring traffic(window, prompter, tool.core.link, tool.core.command, tool.core.runner);
    ondrix::ScopeWindowHost scope(tool.core.tables, tool.core.poller, tool.core.link, tool.core.connection,
                                  prompter);
    window.setTreadHandler([&scope] { scope.show(); });
    QObject::connect(&window, &ondrix::MainWindow::exitConfirmed, &scope, &ondrix::ScopeWindowHost::close);

    if (options.host)
        window.setControllerHost(*options.host);
    // A port option that is not given keeps the session's current port.
    session.setPorts(options.modbusPort.value_or(session.modbusPort()),
                     options.commandPort.value_or(session.commandPort()));

    // Made even without --demo, so the stop() after the event loop always has an object.
    ondrix::DemoSimulator demo;
    ondrix::UnattendedRun unattended(window, session, options);
    hart.serve(unattended);
    review.serve(unattended, options.reviewSet);
    editor.serve(unattended, options.disconnectAfterSet);
    ondrix::UnattendedTrend trend(window, scope, options);
    unattended.setTrendStep(&trend);
    traffic.serve(unattended);
    QObject::connect(&unattended, &ondrix::UnattendedRun::finished, &app,
                     [](int exitCode) { QCoreApplication::exit(exitCode); });
    if (options.demo) {
        QObject::connect(&demo, &ondrix::DemoSimulator::ready, &window,
                         [&window, &session, &sink, &unattended](uint16_t modbusPort, uint16_t commandPort) {
                             // The simulator's loopback address and ports replace any host and
                             // ports given on the command line.
                             window.setControllerHost(QStringLiteral("127.0.0.1"));
                             session.setPorts(modbusPort, commandPort);
                             sink.showStatus(QStringLiteral("Demo station on 127.0.0.1, ports %1/%2")
                                                 .arg(modbusPort)
                                                 .arg(commandPort));
                             // Only now may the unattended run use the controller.
                             unattended.controllerReady();
                         });
        QObject::connect(&demo, &ondrix::DemoSimulator::failed, &window, [&prompter](const QString &reason) {
            prompter.message(QStringLiteral("Error"), reason, ondrix::PromptIcon::Critical);
        });
        QObject::connect(&window, &ondrix::MainWindow::exitConfirmed, &demo, &ondrix::DemoSimulator::stop);
        const QString folder = QCoreApplication::applicationDirPath();
        demo.start(ondrix::DemoSimulator::defaultProgram(folder),
                   options.demoStation.isEmpty() ? ondrix::DemoSimulator::defaultStation(folder)
                                                 : options.demoStation);
    } else {
        // Without the demo, the host and ports are already set, so the run may go on at once.
        unattended.controllerReady();
    }

    ondrix::SplashWindow splash;
    // The window is shown only when the splash finishes, and only then is the unattended run told
    // about it.
    QObject::connect(&splash, &ondrix::SplashWindow::finished, &window, [&window, &unattended] {
        window.show();
        window.raise();
        window.activateWindow();
        unattended.windowShown();
    });
    splash.show();

    const int result = app.exec();
    // Ends the simulator when the event loop returns, whatever the result.
    demo.stop();
    return result;
}
