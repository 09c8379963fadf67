// A whole run of `ondrix40-cli info` against the simulator program, as a
// process started and waited for, side by side with a small C program on
// libmodbus doing the same queries and one read (reference_info.c). Medians of
// paired runs; the reference joins command replies as the tool does (the
// same quiet gap) and, as a second yardstick, takes each first piece as the
// whole reply. `ondrix40-cli --help` gives the part that is process start.
#include "support/repetitions_option.h"
#include "support/spawned_process.h"

#include <string>

namespace
{
constexpr double kTargetRatio = 2.5;
constexpr int kReplyGapMs = 10; // the command channel's quiet gap of the tool
} // namespace

int main(int argc, char **argv)
{
    const int repetitions = bench::repetitionsOption(argc, argv, 30, 500);

    bench::Simulator sim;
    if (!sim.start(ONDRIX_BIN_DIR "/ondrix40-sim", ONDRIX_SOURCE_DIR "/examples/demo_station.ini")) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 2;
    }
    const std::string modbus = std::to_string(sim.modbusPort);
    const std::string command = std::to_string(sim.commandPort);
    const std::vector<std::string> info = {ONDRIX_BIN_DIR "/ondrix40-cli", "--modbus-port", modbus,
                                           "--command-port", command, "info"};
    const std::vector<std::string> help = {ONDRIX_BIN_DIR "/ondrix40-cli", "--help"};
    const std::vector<std::string> joined = {ONDRIX_BIN_DIR "/reference_info", modbus, command,
                                             std::to_string(kReplyGapMs)};
    const std::vector<std::string> first = {ONDRIX_BIN_DIR "/reference_info", modbus, command, "0"};

    // Warm-up: every program once, so the first runs do not pay for a cold cache.
    for (const auto *run : {&info, &help, &joined, &first})
        if (bench::timeRun(*run) < 0) {
            std::fprintf(stderr, "%s failed\n", (*run)[0].c_str());
            return 2;
        }

    std::vector<double> ours, starts, theirs, theirsFirst, ratios, ratiosFirst;
    for (int i = 0; i < repetitions; ++i) {
        double a = 0, b = 0, c = 0, d = 0;
        // Alternate which goes first so that none profits from the order.
        if (i % 2 == 0) {
            a = bench::timeRun(info);
            b = bench::timeRun(joined);
            c = bench::timeRun(first);
            d = bench::timeRun(help);
        } else {
            d = bench::timeRun(help);
            c = bench::timeRun(first);
            b = bench::timeRun(joined);
            a = bench::timeRun(info);
        }
        if (a < 0 || b < 0 || c < 0 || d < 0) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return 2;
        }
        ours.push_back(a);
        theirs.push_back(b);
        theirsFirst.push_back(c);
        starts.push_back(d);
        ratios.push_back(a / b);
        ratiosFirst.push_back(a / c);
    }
    const double ratio = bench::median(ratios);
    std::printf("Whole-process info against the simulator, %d runs each (medians)\n", repetitions);
    std::printf("  ondrix40-cli info              %7.2f ms\n", bench::median(ours));
    std::printf("  ondrix40-cli --help (start)    %7.2f ms\n", bench::median(starts));
    std::printf("  C + libmodbus, %2d ms reply gap %7.2f ms\n", kReplyGapMs, bench::median(theirs));
    std::printf("  C + libmodbus, first piece     %7.2f ms\n", bench::median(theirsFirst));
    std::printf("  ratio                          %7.2f  (same reply joining; target <= %.1f)\n", ratio,
                kTargetRatio);
    std::printf("  ratio                          %7.2f  (against the first-piece reference)\n",
                bench::median(ratiosFirst));
    if (ratio > kTargetRatio) {
        std::printf("over target\n");
        return 1;
    }
    return 0;
}
