/*
 * Runs the simulator process. It parses the command line, builds a StationSimulator from a station
 * file or the demo station, applies the overrides and faults given in the options, and starts the
 * Modbus and command servers. Termination signals reach the Qt event loop through a socket pair,
 * so main can stop the simulator after app.exec returns. The exit status is 2 for bad options, 1
 * for a setup failure, and otherwise the event loop's.
 */
#include "model/console_event_dispatcher.h"
#include "sim/simulator_options.h"
#include "sim/station_builder.h"
#include "sim/station_simulator.h"

#include "ondrix_version.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// The signal handler writes to end 1 and the notifier reads end 0; both stay -1 until
// installTerminationHandlers succeeds.
int g_signalPipe[2] = {-1, -1};

// The handler only writes one byte, because write is async-signal-safe while quitting the
// application from inside a handler is not.
void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop from a socket notifier, so the
// servers close and the program returns from main normally.
bool installTerminationHandlers(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return false;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(g_signalPipe[0], &byte, 1);
        app.quit();
    });
    struct sigaction action {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    ondrix::selectConsoleEventDispatcher();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ondrix40-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ONDRIX_VERSION_TEXT));
    ondrix::SimulatorOptions options;
    QString error;
    if (!ondrix::parseSimulatorOptions(app.arguments(), &options, &error)) {
        std::fprintf(stderr, "ondrix40-sim: %s\n%s", qPrintable(error), qPrintable(ondrix::simulatorUsage()));
        return 2;
    }
    // When both are requested, version is printed and help is not.
    if (options.versionRequested) {
        std::printf("ondrix40-sim %s\n", ONDRIX_VERSION_TEXT);
        return 0;
    }
    if (options.helpRequested) {
        std::fputs(qPrintable(ondrix::simulatorUsage()), stdout);
        return 0;
    }
    // Handlers go in before the servers start; a signal that arrives during startup leaves its
    // byte in the pair and quits the loop once exec runs.
    if (!installTerminationHandlers(app)) {
        std::fprintf(stderr, "ondrix40-sim: cannot install signal handlers\n");
        return 1;
    }

    // An empty station file path selects the built-in demo station; a failed load shows up through
    // loadError, not as a construction failure.
    auto simulator = options.stationFile.isEmpty()
                         ? std::make_unique<ondrix::StationSimulator>(ondrix::demoStationNode())
                         : std::make_unique<ondrix::StationSimulator>(options.stationFile);
    if (!simulator->loadError().isEmpty()) {
        std::fprintf(stderr, "ondrix40-sim: %s\n", qPrintable(simulator->loadError()));
        return 1;
    }
    if (options.name)
        simulator->setControllerName(*options.name);
    if (options.firmwareVersion)
        simulator->setFirmwareVersion(*options.firmwareVersion);
    if (options.netId)
        simulator->setNetId(*options.netId);
    if (options.hartDelayMs)
        simulator->setHartDelayMs(*options.hartDelayMs);
    // Every override is applied before start, so the servers never answer with the defaults.
    for (auto it = options.predefinedModules.cbegin(); it != options.predefinedModules.cend(); ++it)
        simulator->setPredefinedModule(it.key(), it.value());
    simulator->setStatic(options.isStatic);
    simulator->setFaults(options.faults);
    if (!simulator->start(options.bind, options.modbusPort, options.commandPort)) {
        std::fprintf(stderr, "ondrix40-sim: %s\n", qPrintable(simulator->errorString()));
        return 1;
    }
    // The ready line is flushed at once, so a reader of stdout sees the ports as soon as the
    // servers are listening.
    std::printf("ready modbus=%u command=%u\n", unsigned{simulator->modbusPort()},
                unsigned{simulator->commandPort()});
    std::fflush(stdout);

    const int status = app.exec();
    // stop runs after the loop ends, so the servers close before main returns.
    simulator->stop();
    return status;
}
