#include "app/command_line_options.h"
#include "app/demo_simulator.h"
#include "app/hart_wiring.h"
#include "app/traffic_wiring.h"
#include "app/editor_wiring.h"
#include "app/unattended_run.h"
#include "app/unattended_trend.h"
#include "model/station.h"
#include "model/station_events.h"
#include "scope_ui/scope_window_host.h"
#include "shell/dialog_prompter.h"
#include "shell/main_window.h"
#include "shell/shell_session.h"
#include "shell/splash_window.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondrix-40"));

    const ondrix::ParsedCommandLine parsed = ondrix::parseCommandLine(app.arguments().mid(1));
    if (!parsed.error.isEmpty() || parsed.options.help) {
        QTextStream err(parsed.options.help ? stdout : stderr);
        if (!parsed.error.isEmpty())
            err << "Ondrix-40: " << parsed.error << "\n";
        err << ondrix::commandLineUsage();
        return parsed.error.isEmpty() ? 0 : 1;
    }
    const ondrix::CommandLineOptions &options = parsed.options;

    ondrix::Station station;
    ondrix::DialogPrompter prompter;
    ondrix::MainWindow window(station, prompter);
    prompter.setParent(&window);
    ondrix::ShellSession session(window);
    ondrix::HartWiring hart(window, session);
    ondrix::TrafficWiring traffic(window, session);
    ondrix::StationEvents stationEvents;
    ondrix::EditorWiring editor(window, stationEvents);
    ondrix::ScopeWindowHost scope(session.tables(), session.poller(), session.modbusLink(),
                                  session.connection(), window.prompter());
    window.setTreadHandler([&scope] { scope.show(); });
    QObject::connect(&window, &ondrix::MainWindow::exitConfirmed, &scope, &ondrix::ScopeWindowHost::close);

    if (options.host)
        window.setControllerHost(*options.host);
    window.setPorts(options.modbusPort.value_or(window.modbusPort()),
                    options.commandPort.value_or(window.commandPort()));

    ondrix::DemoSimulator demo;
    ondrix::UnattendedRun unattended(window, session, options);
    hart.serve(unattended);
    ondrix::UnattendedTrend trend(window, scope, options);
    unattended.setTrendStep(&trend);
    traffic.serve(unattended);
    QObject::connect(&unattended, &ondrix::UnattendedRun::finished, &app,
                     [](int exitCode) { QCoreApplication::exit(exitCode); });
    if (options.demo) {
        QObject::connect(&demo, &ondrix::DemoSimulator::ready, &window,
                         [&window, &unattended](uint16_t modbusPort, uint16_t commandPort) {
                             window.setControllerHost(QStringLiteral("127.0.0.1"));
                             window.setPorts(modbusPort, commandPort);
                             window.reportSink().showStatus(
                                 QStringLiteral("Demo station on 127.0.0.1, ports %1/%2")
                                     .arg(modbusPort)
                                     .arg(commandPort));
                             unattended.controllerReady();
                         });
        QObject::connect(&demo, &ondrix::DemoSimulator::failed, &window, [&window](const QString &reason) {
            window.prompter().message(QStringLiteral("Error"), reason, ondrix::PromptIcon::Critical);
        });
        QObject::connect(&window, &ondrix::MainWindow::exitConfirmed, &demo, &ondrix::DemoSimulator::stop);
        const QString folder = QCoreApplication::applicationDirPath();
        demo.start(ondrix::DemoSimulator::defaultProgram(folder),
                   options.demoStation.isEmpty() ? ondrix::DemoSimulator::defaultStation(folder)
                                                 : options.demoStation);
    } else {
        unattended.controllerReady();
    }

    ondrix::SplashWindow splash;
    QObject::connect(&splash, &ondrix::SplashWindow::finished, &window, [&window, &unattended] {
        window.show();
        window.raise();
        window.activateWindow();
        unattended.windowShown();
    });
    splash.show();

    const int result = app.exec();
    demo.stop();
    return result;
}
