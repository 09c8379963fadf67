// Serves the same reads from the simulator program and from libmodbus's own
// TCP server (bench/sim/libmodbus_server.c, a select loop over its clients),
// both programs of their own started the same way and both filled with the
// same register contents: the block of 125 input registers the simulator
// serves at address 0 for the demo station, read once from the simulator.
// Clients are libmodbus clients in threads of this program, one or eight at
// a time, each reading the block over and over; the time is from the first
// read of all clients to the last answer. Ratios are the simulator's time
// over libmodbus's, medians of the pairs of one run.
//
// A read on loopback costs little serving and much waking: when client and
// server share a processor a read takes a few microseconds, when they sit on
// different processors every wake-up of an idle one costs tens of
// microseconds more, whichever server answers. Where the kernel puts each
// process varies from start to start, so the figure of a free placement
// compares placements as much as servers. Hence two regimes:
//  - free placement: nothing pinned; printed for information only.
//  - one processor: the client threads and both servers pinned to the
//    processor this program runs on, so no wake-up crosses processors. The
//    target is checked here.
// On one processor each server's own processor time per read is printed as
// well (the first field of /proc/PID/task/*/schedstat, before and after each
// timed run), the serving cost whatever the placement.
//
// Exits 1 when the simulator is slower than libmodbus's server on one
// processor, 2 when the benchmark itself fails.
#include "support/processor_placement.h"
#include "support/repetitions_option.h"
#include "support/spawned_process.h"

#include <modbus.h>

#include <sched.h>

#include <atomic>
#include <barrier>
#include <cstring>
#include <thread>

namespace
{

constexpr int kAddress = 0;
constexpr int kCount = 125;
constexpr double kTargetRatio = 1.0;
constexpr int kReadsPerRun = 800; // split among the clients

// libmodbus's server program with `values` as its input registers; it prints
// its listening port as a line.
bool startLibmodbusServer(bench::Child &child, const uint16_t *values, int *port)
{
    std::vector<std::string> argv{ONDRIX_BIN_DIR "/libmodbus_server"};
    for (int i = 0; i < kCount; ++i)
        argv.push_back(std::to_string(values[i]));
    if (!child.exec(argv))
        return false;
    *port = std::atoi(bench::readLine(child.out, 10000).c_str());
    return *port > 0;
}

modbus_t *connectClient(int port)
{
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", port);
    if (!ctx)
        return nullptr;
    modbus_set_slave(ctx, 1);
    modbus_set_response_timeout(ctx, 2, 0);
    if (modbus_connect(ctx) != 0) {
        modbus_free(ctx);
        return nullptr;
    }
    return ctx;
}

// One server under measurement.
struct Server {
    int port = 0;
    pid_t pid = -1;
};

// One timed run: the wall time and the server's processor time.
struct Run {
    double ms = -1; // negative on any failure
    double serverNs = 0;
};

// `clients` clients read the block kReadsPerRun times in all, each answer
// checked against `expected`.
Run timeReads(const Server &server, int clients, const uint16_t *expected)
{
    std::vector<modbus_t *> contexts;
    for (int c = 0; c < clients; ++c) {
        modbus_t *ctx = connectClient(server.port);
        if (!ctx)
            break;
        contexts.push_back(ctx);
    }
    std::atomic<bool> failed = contexts.size() != size_t(clients);
    std::barrier start(clients + 1);
    std::vector<std::thread> threads;
    for (modbus_t *ctx : contexts) {
        threads.emplace_back([&, ctx] {
            uint16_t values[kCount];
            start.arrive_and_wait();
            for (int i = 0; i < kReadsPerRun / clients && !failed; ++i) {
                if (modbus_read_input_registers(ctx, kAddress, kCount, values) != kCount ||
                    std::memcmp(values, expected, sizeof values) != 0)
                    failed = true;
            }
        });
    }
    for (size_t c = contexts.size(); c < size_t(clients); ++c)
        start.arrive_and_drop();
    const double cpuBefore = bench::processorNs(server.pid);
    const auto begin = std::chrono::steady_clock::now();
    start.arrive_and_wait();
    for (std::thread &t : threads)
        t.join();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    const double cpuAfter = bench::processorNs(server.pid);
    for (modbus_t *ctx : contexts) {
        modbus_close(ctx);
        modbus_free(ctx);
    }
    if (failed || cpuBefore < 0 || cpuAfter < cpuBefore)
        return {};
    return {ms, cpuAfter - cpuBefore};
}

// Medians of the paired runs of one regime and client count.
struct Figures {
    double oursMs = 0, theirsMs = 0, ratio = 0;
    double oursNs = 0, theirsNs = 0, processorRatio = 0;
};

// Warm-up, then `repetitions` pairs in alternating order; false on failure.
bool measure(const Server &ours, const Server &theirs, int clients, int repetitions, const uint16_t *expected,
             Figures *figures)
{
    if (timeReads(ours, clients, expected).ms < 0 || timeReads(theirs, clients, expected).ms < 0) {
        std::fprintf(stderr, "a warm-up run with %d clients failed\n", clients);
        return false;
    }
    std::vector<double> oursMs, theirsMs, ratios, oursNs, theirsNs, processorRatios;
    for (int i = 0; i < repetitions; ++i) {
        Run a, b;
        // Alternate which goes first so that neither profits from the order.
        if (i % 2 == 0) {
            a = timeReads(ours, clients, expected);
            b = timeReads(theirs, clients, expected);
        } else {
            b = timeReads(theirs, clients, expected);
            a = timeReads(ours, clients, expected);
        }
        if (a.ms < 0 || b.ms < 0 || b.ms == 0) {
            std::fprintf(stderr, "repetition %d with %d clients failed\n", i + 1, clients);
            return false;
        }
        oursMs.push_back(a.ms);
        theirsMs.push_back(b.ms);
        ratios.push_back(a.ms / b.ms);
        oursNs.push_back(a.serverNs);
        theirsNs.push_back(b.serverNs);
        if (b.serverNs > 0)
            processorRatios.push_back(a.serverNs / b.serverNs);
    }
    figures->oursMs = bench::median(oursMs);
    figures->theirsMs = bench::median(theirsMs);
    figures->ratio = bench::median(ratios);
    figures->oursNs = bench::median(oursNs);
    figures->theirsNs = bench::median(theirsNs);
    figures->processorRatio = bench::median(processorRatios);
    return true;
}

void printFigures(int clients, const Figures &f, bool checked)
{
    const auto perRead = [](double ms) { return 1000 * ms / kReadsPerRun; };
    std::printf("%d client%s:\n", clients, clients == 1 ? "" : "s");
    if (checked) {
        std::printf("  ondrix40-sim       %8.3f ms  (%.1f us per read, %.1f us processor time per read)\n", f.oursMs,
                    perRead(f.oursMs), f.oursNs / 1000 / kReadsPerRun);
        std::printf("  libmodbus server   %8.3f ms  (%.1f us per read, %.1f us processor time per read)\n",
                    f.theirsMs, perRead(f.theirsMs), f.theirsNs / 1000 / kReadsPerRun);
        std::printf("  ratio              %8.2f  (median of the paired ratios; target <= %.2f)\n", f.ratio,
                    kTargetRatio);
        std::printf("  processor ratio    %8.2f  (servers' processor time, median of the paired ratios)\n",
                    f.processorRatio);
    } else {
        std::printf("  ondrix40-sim       %8.3f ms  (%.1f us per read)\n", f.oursMs, perRead(f.oursMs));
        std::printf("  libmodbus server   %8.3f ms  (%.1f us per read)\n", f.theirsMs, perRead(f.theirsMs));
        std::printf("  ratio              %8.2f  (median of the paired ratios; not checked)\n", f.ratio);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int repetitions = bench::repetitionsOption(argc, argv, 15, 200);
    std::signal(SIGPIPE, SIG_IGN);

    bench::Simulator sim;
    if (!sim.start(ONDRIX_BIN_DIR "/ondrix40-sim", ONDRIX_SOURCE_DIR "/examples/demo_station.ini")) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 2;
    }
    uint16_t contents[kCount];
    {
        modbus_t *ctx = connectClient(sim.modbusPort);
        const int got = ctx ? modbus_read_input_registers(ctx, kAddress, kCount, contents) : -1;
        if (ctx) {
            modbus_close(ctx);
            modbus_free(ctx);
        }
        if (got != kCount) {
            std::fprintf(stderr, "the simulator does not serve %d input registers at %d\n", kCount, kAddress);
            return 2;
        }
    }
    bench::Child libmodbus;
    int libmodbusPort = 0;
    if (!startLibmodbusServer(libmodbus, contents, &libmodbusPort)) {
        std::fprintf(stderr, "the libmodbus server did not start\n");
        return 2;
    }
    const Server ours{sim.modbusPort, sim.process.pid()};
    const Server theirs{libmodbusPort, libmodbus.pid()};
    if (bench::processorNs(ours.pid) < 0 || bench::processorNs(theirs.pid) < 0) {
        std::fprintf(stderr, "the servers' processor times cannot be read from /proc\n");
        return 2;
    }

    std::printf("Reads of %d input registers, %d reads per run, %d repetitions (medians)\n", kCount, kReadsPerRun,
                repetitions);

    // Free placement first, so that nothing is pinned yet.
    std::printf("\nFree placement (the kernel places clients and servers; the figure follows its placement and is "
                "for information only):\n");
    for (const int clients : {1, 8}) {
        Figures figures;
        if (!measure(ours, theirs, clients, repetitions, contents, &figures))
            return 2;
        printFigures(clients, figures, false);
    }

    const int cpu = ::sched_getcpu();
    if (cpu < 0 || !bench::pinProcess(::getpid(), cpu) || !bench::pinProcess(ours.pid, cpu) || !bench::pinProcess(theirs.pid, cpu)) {
        std::fprintf(stderr, "cannot pin the clients and the servers to one processor\n");
        return 2;
    }
    std::printf("\nOne processor (clients and both servers on processor %d):\n", cpu);
    bool over = false;
    for (const int clients : {1, 8}) {
        Figures figures;
        if (!measure(ours, theirs, clients, repetitions, contents, &figures))
            return 2;
        printFigures(clients, figures, true);
        over = over || figures.ratio > kTargetRatio;
    }
    if (over) {
        std::printf("over target\n");
        return 1;
    }
    return 0;
}
