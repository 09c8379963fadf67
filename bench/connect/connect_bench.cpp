// Times a connect to the simulator program with the command channel's reply
// gap and, alternating in the same run, with a gap of 0, which takes each
// arrival as the whole reply as soon as it is in. The difference is what the
// join of split replies costs a connect: three replies, each waiting for its
// quiet gap.
#include "model/console_event_dispatcher.h"
#include "link/command_channel.h"
#include "link/controller_connection.h"
#include "link/modbus_link.h"
#include "link/step_runner.h"
#include "link/tcp_link_socket.h"
#include "model/prompter.h"
#include "model/report_sink.h"
#include "monitor/mapping_tables.h"

#include "support/bounded_loop.h"
#include "support/repetitions_option.h"
#include "support/spawned_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>
#include <optional>
#include <vector>

using namespace ondrix;

namespace
{

// The paired differences' median may reach this before main prints over budget and returns 1.
constexpr double kBudgetMs = 50;
constexpr int kDefaultRepetitions = 41;
// Bound of every wait of the benchmark itself.
constexpr int kRunLimitMs = 30000;

// Drops every status line and log entry the connection reports, so none reaches the console.
class QuietSink : public ReportSink
{
public:
    void showStatus(const QString &) override {}
    void appendLog(const QString &) override {}
};

// Answers every message with Ok and keeps its text, which main prints when a connect fails; input
// and file requests get an empty answer.
class CountingPrompter : public Prompter
{
public:
    QString last;
    PromptAnswer message(const QString &, const QString &text, PromptIcon, PromptButtons) override
    {
        last = text;
        return PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> openFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> saveFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<uint32_t> chooseColor(uint32_t) override { return {}; }
};

using bench::median;

// Members are built in declaration order, and each later member takes references to earlier ones.
// Moving a member above what it refers to would hand it an unconstructed object.
struct Core {
    Station station;
    MappingTables tables;
    QuietSink sink;
    CountingPrompter prompter;
    TcpLinkSocket modbusSocket;
    TcpLinkSocket commandSocket;
    ModbusLink link{modbusSocket, station, tables.liveValues(), prompter};
    CommandChannel command{commandSocket, station, prompter};
    StepRunner runner{link, command, sink, prompter};
    ControllerConnection connection{link, command, runner, station, tables, sink, prompter};

    // Milliseconds from Connect to its end; nullopt when it failed.
    std::optional<double> timeConnect(const bench::Simulator &sim)
    {
        QEventLoop loop;
        bool ok = false;
        // ok takes the result of connectFinished; exit(0) lets the bounded run below report a
        // normal end.
        auto done =
            QObject::connect(&connection, &ControllerConnection::connectFinished, &loop, [&](bool result) {
                ok = result;
                loop.exit(0);
            });
        // The clock starts before Connect, so the time includes Connect's own synchronous part.
        QElapsedTimer clock;
        clock.start();
        if (!connection.Connect(QStringLiteral("127.0.0.1"), sim.modbusPort, sim.commandPort))
            return std::nullopt;
        // A run that reaches kRunLimitMs without the handler's exit(0) counts as not ended, so a
        // hung connect cannot stall the benchmark.
        const bool ended = bench::runBounded(loop, kRunLimitMs) == 0;
        // Nanoseconds to milliseconds: 12,345,678 ns give 12.346 ms.
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // The handler refers to this call's locals, so it is removed before they go out of scope.
        QObject::disconnect(done);
        // Each measurement ends with a disconnect, so the next one starts from a closed
        // connection.
        connection.Disconnect();
        return ended && ok ? std::optional<double>(ms) : std::nullopt;
    }
};

} // namespace

int main(int argc, char **argv)
{
    selectConsoleEventDispatcher();
    QCoreApplication app(argc, argv);
    const int repetitions = bench::repetitionsOption(argc, argv, kDefaultRepetitions, 1000);

    bench::Simulator sim;
    if (!sim.start(ONDRIX_BIN_DIR "/ondrix40-sim", ONDRIX_SOURCE_DIR "/examples/demo_station.ini")) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 2;
    }
    Core core;
    // The channel's own gap is read once here, because the loop below overwrites it on every
    // connect.
    const int gap = core.command.replyGapMs();
    // This first connect uses the default gap, and its time is discarded.
    if (!core.timeConnect(sim)) { // warm-up
        std::fprintf(stderr, "cannot connect to the simulator: %s\n", qPrintable(core.prompter.last));
        return 2;
    }
    std::vector<double> joined, unjoined, differences;
    for (int i = 0; i < repetitions; ++i) {
        // Alternate which goes first so that neither profits from the order.
        std::optional<double> a, b;
        for (int k = 0; k < 2; ++k) {
            // On even i the gap run goes first (k=0 gives true); on odd i, k=0 gives false, so the
            // gap-0 run goes first.
            const bool withGap = (i + k) % 2 == 0;
            core.command.setReplyGapMs(withGap ? gap : 0);
            (withGap ? a : b) = core.timeConnect(sim);
        }
        if (!a || !b) {
            std::fprintf(stderr, "repetition %d failed: %s\n", i + 1, qPrintable(core.prompter.last));
            return 2;
        }
        joined.push_back(*a);
        unjoined.push_back(*b);
        // A difference is taken per repetition, so drift between repetitions cancels within each
        // pair.
        differences.push_back(*a - *b);
    }

    // The median of the paired differences, not the difference of the two medians.
    const double cost = median(differences);
    std::printf("Connect to the simulator: %d repetitions (medians)\n", repetitions);
    std::printf("  replies joined (gap %d ms)   %8.3f ms\n", gap, median(joined));
    std::printf("  each arrival a reply (gap 0) %8.3f ms\n", median(unjoined));
    std::printf(
        "  cost of the join            %8.3f ms  (median of the paired differences; budget %.0f ms)\n", cost,
        kBudgetMs);
    if (cost > kBudgetMs) {
        std::printf("over budget\n");
        return 1;
    }
    return 0;
}
