// Serves the same reads from the simulator program and from libmodbus's own
// TCP server (a select loop over its clients, as libmodbus's examples serve
// several), both in processes of their own and both filled with the same
// register contents: the block of 125 input registers the simulator serves
// at address 0 for the demo station, read once from the simulator. Clients
// are libmodbus clients, one or eight at a time, each reading the block over
// and over; the time is from the first read of all clients to the last
// answer. Ratios are the simulator's time over libmodbus's, medians of the
// pairs of one run.
#include "support/spawned_process.h"

#include <modbus.h>

#include <sys/select.h>
#include <sys/socket.h>
#include <netinet/in.h>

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

// libmodbus's server in a forked child: the listening port goes to the
// parent as a line, then it serves until it is killed.
bool startLibmodbusServer(bench::Child &child, const uint16_t *values, int *port)
{
    const bool forked = child.fork([values](int reportFd) {
        modbus_t *ctx = modbus_new_tcp("127.0.0.1", 0);
        modbus_mapping_t *map = modbus_mapping_new_start_address(0, 0, 0, 0, 0, 0, kAddress, kCount);
        if (!ctx || !map)
            return 1;
        std::memcpy(map->tab_input_registers, values, sizeof(uint16_t) * kCount);
        const int server = modbus_tcp_listen(ctx, 16);
        if (server < 0)
            return 1;
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length);
        const std::string line = std::to_string(ntohs(address.sin_port)) + "\n";
        if (::write(reportFd, line.data(), line.size()) != ssize_t(line.size()))
            return 1;
        fd_set all;
        FD_ZERO(&all);
        FD_SET(server, &all);
        int top = server;
        uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        for (;;) {
            fd_set ready = all;
            if (::select(top + 1, &ready, nullptr, nullptr, nullptr) < 0)
                return 1;
            for (int fd = 0; fd <= top; ++fd) {
                if (!FD_ISSET(fd, &ready))
                    continue;
                if (fd == server) {
                    const int client = ::accept(server, nullptr, nullptr);
                    if (client >= 0 && client < FD_SETSIZE) {
                        FD_SET(client, &all);
                        top = std::max(top, client);
                    }
                    continue;
                }
                modbus_set_socket(ctx, fd);
                const int rc = modbus_receive(ctx, query);
                if (rc > 0) {
                    modbus_reply(ctx, query, rc, map);
                } else if (rc == -1) {
                    ::close(fd);
                    FD_CLR(fd, &all);
                }
            }
        }
    });
    if (!forked)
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

// Milliseconds for `clients` clients to read the block kReadsPerRun times in
// all, each answer checked against `expected`; negative on any failure.
double timeReads(int port, int clients, const uint16_t *expected)
{
    std::vector<modbus_t *> contexts;
    for (int c = 0; c < clients; ++c) {
        modbus_t *ctx = connectClient(port);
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
    const auto begin = std::chrono::steady_clock::now();
    start.arrive_and_wait();
    for (std::thread &t : threads)
        t.join();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    for (modbus_t *ctx : contexts) {
        modbus_close(ctx);
        modbus_free(ctx);
    }
    return failed ? -1 : ms;
}

} // namespace

int main(int argc, char **argv)
{
    int repetitions = 15;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--repetitions") == 0)
            repetitions = std::clamp(std::atoi(argv[i + 1]), 1, 200);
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

    bool over = false;
    std::printf("Reads of %d input registers, %d reads per run, %d repetitions (medians)\n", kCount, kReadsPerRun,
                repetitions);
    for (const int clients : {1, 8}) {
        std::vector<double> ours, theirs, ratios;
        // Warm-up of both servers.
        if (timeReads(sim.modbusPort, clients, contents) < 0 || timeReads(libmodbusPort, clients, contents) < 0) {
            std::fprintf(stderr, "a warm-up run failed\n");
            return 2;
        }
        for (int i = 0; i < repetitions; ++i) {
            double a = 0, b = 0;
            // Alternate which goes first so that neither profits from the order.
            if (i % 2 == 0) {
                a = timeReads(sim.modbusPort, clients, contents);
                b = timeReads(libmodbusPort, clients, contents);
            } else {
                b = timeReads(libmodbusPort, clients, contents);
                a = timeReads(sim.modbusPort, clients, contents);
            }
            if (a < 0 || b < 0) {
                std::fprintf(stderr, "repetition %d with %d clients failed\n", i + 1, clients);
                return 2;
            }
            ours.push_back(a);
            theirs.push_back(b);
            ratios.push_back(a / b);
        }
        const double ratio = bench::median(ratios);
        over = over || ratio > kTargetRatio;
        std::printf("%d client%s:\n", clients, clients == 1 ? "" : "s");
        std::printf("  ondrix40-sim       %8.3f ms  (%.1f us per read)\n", bench::median(ours),
                    1000 * bench::median(ours) / kReadsPerRun);
        std::printf("  libmodbus server   %8.3f ms  (%.1f us per read)\n", bench::median(theirs),
                    1000 * bench::median(theirs) / kReadsPerRun);
        std::printf("  ratio              %8.2f  (median of the paired ratios; target <= %.2f)\n", ratio,
                    kTargetRatio);
    }
    if (over) {
        std::printf("over target\n");
        return 1;
    }
    return 0;
}
