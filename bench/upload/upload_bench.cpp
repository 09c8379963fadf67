// Times a full Upload of the demo station against the simulator program and,
// side by side in the same run, the same register reads sent by libmodbus,
// by a plain blocking socket loop (one write, the MBAP header read, the rest
// read: the practical floor of a client) and by the least a client on the
// event loop can do (the next request sent from the answer's notifier,
// nothing else). The difference is what our sequence adds on top of the
// wire (the step runner, the link's answer matching, the dispatcher, the
// reports). Then the whole Upload as the command line runs it, connect with
// its command-channel queries included, against libmodbus plus a plain
// socket asking the same queries; then a Download of every slot.
#include "model/console_event_dispatcher.h"
#include "link/command_channel.h"
#include "link/controller_connection.h"
#include "link/modbus_link.h"
#include "link/step_runner.h"
#include "link/tcp_link_socket.h"
#include "link/traffic_trace.h"
#include "model/prompter.h"
#include "model/record_operations.h"
#include "model/report_sink.h"
#include "monitor/mapping_tables.h"
#include "transfer/download_sequence.h"
#include "transfer/transfer_timers.h"
#include "transfer/upload_sequence.h"

#include "support/bounded_loop.h"
#include "support/processor_placement.h"
#include "support/repetitions_option.h"
#include "support/spawned_process.h"

#include <modbus.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

using namespace ondrix;

namespace
{

constexpr double kTargetRatio = 1.0;
constexpr double kTargetFloorRatio = 1.35;
constexpr int kDefaultRepetitions = 41;
// Bound of every wait of the benchmark itself.
constexpr int kRunLimitMs = 30000;

class QuietSink : public ReportSink
{
public:
    void showStatus(const QString &) override {}
    void appendLog(const QString &) override {}
};

class CountingPrompter : public Prompter
{
public:
    int messages = 0;
    QString last;
    PromptAnswer message(const QString &, const QString &text, PromptIcon, PromptButtons) override
    {
        ++messages;
        last = text;
        return PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> openFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> saveFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<uint32_t> chooseColor(uint32_t) override { return {}; }
};

class NoTimers : public TransferTimers
{
public:
    void stopMonitor() override {}
    void startMonitor() override {}
    void stopSupervision() override {}
    void startSupervision() override {}
};

// Keeps every frame the link passes.
class FrameRecorder : public TrafficTrace
{
public:
    QList<TraceRecord> records;
    void record(const TraceRecord &r) override { records.append(r); }
};

// The register reads of an Upload, taken from the frames it sent.
struct Read {
    int function = 0;
    int address = 0;
    int count = 0;
};

std::vector<Read> readsOf(const FrameRecorder &trace)
{
    std::vector<Read> reads;
    for (const TraceRecord &r : trace.records) {
        if (r.direction != TraceDirection::Sent || r.channel != TraceChannel::Modbus || r.bytes.size() != 12)
            continue;
        const auto b = [&](int i) { return int(uint8_t(r.bytes[i])); };
        reads.push_back({b(7), b(8) << 8 | b(9), b(10) << 8 | b(11)});
    }
    return reads;
}

// When each Modbus frame passed the link, for the split of a request's time
// into the round trip (request handed to the socket until its answer is
// taken) and the turnaround (answer taken until the next request is handed
// over: decoding, reporting, deciding and the step runner's hand-over).
class TimedTrace : public TrafficTrace
{
public:
    TimedTrace() { m_clock.start(); }
    struct Mark {
        TraceDirection direction;
        qint64 ns;
    };
    std::vector<Mark> marks;
    void record(const TraceRecord &r) override
    {
        if (r.channel == TraceChannel::Modbus)
            marks.push_back({r.direction, m_clock.nsecsElapsed()});
    }

private:
    QElapsedTimer m_clock;
};

using bench::median;

// Runs the event loop until `finished` fires or the bound passes; the
// benchmark's own driver, not product code.
template <typename Sender, typename Signal> bool waitFor(Sender *sender, Signal signal)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&loop] { loop.exit(0); });
    return bench::runBounded(loop, kRunLimitMs) == 0;
}

// The tool's core, connected.
struct Core {
    Station station;
    MappingTables tables;
    QuietSink sink;
    CountingPrompter prompter;
    NoTimers timers;
    FrameRecorder trace;
    TcpLinkSocket modbusSocket;
    TcpLinkSocket commandSocket;
    ModbusLink link{modbusSocket, station, tables.liveValues(), prompter};
    CommandChannel command{commandSocket, station, prompter};
    StepRunner runner{link, command, sink, prompter};
    ControllerConnection connection{link, command, runner, station, tables, sink, prompter};
    UploadSequence upload{station, link, runner, sink, prompter};
    DownloadSequence download{station, link, runner, timers, sink, prompter};

    bool connect(quint16 modbusPort, quint16 commandPort)
    {
        bool ok = false;
        const QMetaObject::Connection heard = QObject::connect(
            &connection, &ControllerConnection::connectFinished, &connection, [&ok](bool result) { ok = result; });
        const bool finished = connection.Connect(QStringLiteral("127.0.0.1"), modbusPort, commandPort) &&
                              waitFor(&connection, &ControllerConnection::connectFinished);
        QObject::disconnect(heard);
        return finished && ok;
    }

    // Milliseconds of one Upload; nullopt when it failed.
    std::optional<double> timeUpload()
    {
        QElapsedTimer clock;
        clock.start();
        if (!upload.ReadStationConfiguration(0) || !waitFor(&upload, &UploadSequence::finished))
            return std::nullopt;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        return upload.result().ok() ? std::optional<double>(ms) : std::nullopt;
    }

    // Milliseconds of a connect (its command-channel queries included), an
    // Upload and a Disconnect, as one run of the command line does them.
    std::optional<double> timeWholeUpload(quint16 modbusPort, quint16 commandPort)
    {
        QElapsedTimer clock;
        clock.start();
        const bool connected = connect(modbusPort, commandPort);
        const std::optional<double> upload = connected ? timeUpload() : std::nullopt;
        connection.Disconnect();
        if (!upload)
            return std::nullopt;
        return double(clock.nsecsElapsed()) / 1e6;
    }

    std::optional<double> timeDownload()
    {
        SetConfig_RealToSetting(station, 0);
        for (int s = 0; s < kUsedSlots; ++s)
            station.ConfigSetting.DownloadPending[s] = station.ConfigSetting.ModuleExist[s];
        QElapsedTimer clock;
        clock.start();
        if (!download.WriteStationConfiguration(0) || !waitFor(&download, &DownloadSequence::finished))
            return std::nullopt;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        return download.result().ok() ? std::optional<double>(ms) : std::nullopt;
    }
};

bool timeLibmodbusReads(modbus_t *ctx, const std::vector<Read> &reads)
{
    uint16_t registers[256];
    for (const Read &r : reads) {
        const int got = r.function == 4 ? modbus_read_input_registers(ctx, r.address, r.count, registers)
                                        : modbus_read_registers(ctx, r.address, r.count, registers);
        if (got != r.count)
            return false;
    }
    return true;
}

// A blocking TCP connection to 127.0.0.1 with Nagle off, as libmodbus sets
// it; -1 when it cannot connect.
int connectPlain(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval limit{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool readExactly(int fd, uint8_t *into, int count)
{
    while (count > 0) {
        const ssize_t got = ::read(fd, into, size_t(count));
        if (got <= 0)
            return false;
        into += got;
        count -= int(got);
    }
    return true;
}

// Milliseconds of the same reads by a plain blocking socket: per read one
// write, then the MBAP header, then the rest of the answer.
std::optional<double> timePlain(int fd, uint8_t unit, const std::vector<Read> &reads)
{
    uint8_t answer[600];
    uint16_t tid = 0;
    QElapsedTimer clock;
    clock.start();
    for (const Read &r : reads) {
        ++tid;
        const uint8_t request[12] = {uint8_t(tid >> 8), uint8_t(tid), 0, 0, 0, 6, unit, uint8_t(r.function),
                                     uint8_t(r.address >> 8), uint8_t(r.address), uint8_t(r.count >> 8),
                                     uint8_t(r.count)};
        if (::write(fd, request, sizeof request) != ssize_t(sizeof request) || !readExactly(fd, answer, 7))
            return std::nullopt;
        const int length = answer[4] << 8 | answer[5];
        if (length < 2 || length > int(sizeof answer) - 6 || !readExactly(fd, answer + 7, length - 1) ||
            answer[7] != r.function)
            return std::nullopt;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

// Milliseconds of the same reads by the least a client on the event loop
// can do: the next request is sent from the notifier of the last answer's
// arrival, on a descriptor of its own, with nothing else (no plan, no
// matching, no decoding). What our sequence costs beyond the event loop
// shows against it.
std::optional<double> timeEventLoopFloor(int fd, uint8_t unit, const std::vector<Read> &reads)
{
    QSocketNotifier arrival(fd, QSocketNotifier::Read);
    QEventLoop loop;
    uint8_t answer[600];
    int got = 0;
    size_t next = 0;
    uint16_t tid = 0;
    const auto sendNext = [&] {
        const Read &r = reads[next++];
        ++tid;
        const uint8_t request[12] = {uint8_t(tid >> 8), uint8_t(tid), 0, 0, 0, 6, unit, uint8_t(r.function),
                                     uint8_t(r.address >> 8), uint8_t(r.address), uint8_t(r.count >> 8),
                                     uint8_t(r.count)};
        if (::send(fd, request, sizeof request, MSG_NOSIGNAL) != ssize_t(sizeof request))
            loop.exit(1);
    };
    QObject::connect(&arrival, &QSocketNotifier::activated, &loop, [&] {
        const ssize_t n = ::recv(fd, answer + got, sizeof answer - size_t(got), 0);
        if (n <= 0) {
            loop.exit(1);
            return;
        }
        got += int(n);
        if (got < 7 || got < 6 + (answer[4] << 8 | answer[5]))
            return;
        got = 0;
        if (next == reads.size())
            loop.exit(0);
        else
            sendNext();
    });
    QElapsedTimer clock;
    clock.start();
    sendNext();
    if (bench::runBounded(loop, kRunLimitMs) != 0)
        return std::nullopt;
    return double(clock.nsecsElapsed()) / 1e6;
}

// One command-channel query by a plain socket, its reply joined the way the
// tool joins it: the first piece within the query's limit, then pieces until
// the channel has been quiet for the tool's reply gap.
bool plainQuery(int fd, const char *text, int limitMs)
{
    const auto length = ssize_t(std::strlen(text));
    if (::write(fd, text, size_t(length)) != length)
        return false;
    char reply[CommandChannel::kMaxReplyBytes + 1];
    int got = 0;
    pollfd p{fd, POLLIN, 0};
    for (int wait = limitMs; ::poll(&p, 1, wait) == 1; wait = CommandChannel::kReplyGapMs) {
        const ssize_t n = ::read(fd, reply + got, sizeof reply - size_t(got));
        if (n <= 0)
            return false;
        got += int(n);
        if (got >= int(sizeof reply))
            return false;
    }
    return got > 0;
}

// Milliseconds of the whole Upload done by libmodbus and a plain command
// socket: both connections opened, the three queries of a connect, the reads.
std::optional<double> timeLibmodbusWhole(quint16 modbusPort, quint16 commandPort, uint8_t unit,
                                         const std::vector<Read> &reads)
{
    QElapsedTimer clock;
    clock.start();
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", modbusPort);
    if (!ctx)
        return std::nullopt;
    modbus_set_slave(ctx, unit);
    modbus_set_response_timeout(ctx, 1, 0);
    const int command = modbus_connect(ctx) == 0 ? connectPlain(commandPort) : -1;
    const bool ok = command >= 0 && plainQuery(command, "19!controller", 200) &&
                    plainQuery(command, "19!getnetid", 200) && plainQuery(command, "19!getfwver", 300) &&
                    timeLibmodbusReads(ctx, reads);
    if (command >= 0)
        ::close(command);
    modbus_close(ctx);
    modbus_free(ctx);
    return ok ? std::optional<double>(double(clock.nsecsElapsed()) / 1e6) : std::nullopt;
}

// Milliseconds of the same reads sent by libmodbus over its own connection.
std::optional<double> timeLibmodbus(modbus_t *ctx, const std::vector<Read> &reads)
{
    QElapsedTimer clock;
    clock.start();
    if (!timeLibmodbusReads(ctx, reads))
        return std::nullopt;
    return double(clock.nsecsElapsed()) / 1e6;
}

// The Upload's reads by our sequence, by libmodbus and by a plain socket,
// side by side, `repetitions` times.
struct ReadFigures {
    bool ok = false;
    std::vector<double> ours, theirs, floor, loopFloor, ratios, floorRatios, theirFloorRatios, loopRatios,
        loopTheirRatios;

    double ratio() const { return median(ratios); }
    double floorRatio() const { return median(floorRatios); }
    void print(size_t reads, bool checked) const
    {
        std::printf("  ondrix Upload      %8.3f ms  (%.1f us per read)\n", median(ours),
                    1000 * median(ours) / double(reads));
        std::printf("  libmodbus reads    %8.3f ms  (%.1f us per read)\n", median(theirs),
                    1000 * median(theirs) / double(reads));
        std::printf("  plain socket       %8.3f ms  (%.1f us per read)\n", median(floor),
                    1000 * median(floor) / double(reads));
        std::printf("  event-loop floor   %8.3f ms  (%.1f us per read)\n", median(loopFloor),
                    1000 * median(loopFloor) / double(reads));
        if (checked) {
            std::printf("  ratio              %8.2f  (ours / libmodbus, median of the paired ratios; target <= %.2f)\n",
                        ratio(), kTargetRatio);
            std::printf("  ratio              %8.2f  (ours / plain socket; target <= %.2f)\n", floorRatio(),
                        kTargetFloorRatio);
        } else {
            std::printf("  ratio              %8.2f  (ours / libmodbus, median of the paired ratios)\n", ratio());
            std::printf("  ratio              %8.2f  (ours / plain socket)\n", floorRatio());
        }
        std::printf("  ratio              %8.2f  (libmodbus / plain socket)\n", median(theirFloorRatios));
        std::printf("  ratio              %8.2f  (ours / event-loop floor)\n", median(loopRatios));
        std::printf("  ratio              %8.2f  (event-loop floor / libmodbus)\n", median(loopTheirRatios));
    }
};

ReadFigures compareReads(Core &core, modbus_t *ctx, int plain, int looped, uint8_t unit,
                         const std::vector<Read> &reads, int repetitions)
{
    ReadFigures f;
    for (int i = 0; i < repetitions; ++i) {
        // Rotate which goes first so that none profits from the order.
        std::optional<double> figures[4];
        for (int k = 0; k < 4; ++k) {
            switch ((i + k) % 4) {
            case 0:
                figures[0] = core.timeUpload();
                break;
            case 1:
                figures[1] = timeLibmodbus(ctx, reads);
                break;
            case 2:
                figures[2] = timePlain(plain, unit, reads);
                break;
            default:
                figures[3] = timeEventLoopFloor(looped, unit, reads);
                break;
            }
        }
        const auto &[a, b, c, d] = figures;
        if (!a || !b || !c || !d) {
            std::fprintf(stderr, "repetition %d failed\n", i + 1);
            return f;
        }
        f.ours.push_back(*a);
        f.theirs.push_back(*b);
        f.floor.push_back(*c);
        f.loopFloor.push_back(*d);
        f.ratios.push_back(*a / *b);
        f.floorRatios.push_back(*a / *c);
        f.theirFloorRatios.push_back(*b / *c);
        f.loopRatios.push_back(*a / *d);
        f.loopTheirRatios.push_back(*d / *b);
    }
    f.ok = true;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    // The event loop of ondrix40-cli, unless --glib asks for the GLib one
    // (the default of a Qt program, and of the window).
    const bool glib =
        std::any_of(argv + 1, argv + argc, [](const char *a) { return qstrcmp(a, "--glib") == 0; });
    if (!glib)
        selectConsoleEventDispatcher();
    QCoreApplication app(argc, argv);
    const int repetitions = bench::repetitionsOption(argc, argv, kDefaultRepetitions, 1000);

    bench::Simulator sim;
    if (!sim.start(ONDRIX_BIN_DIR "/ondrix40-sim", ONDRIX_SOURCE_DIR "/examples/demo_station.ini")) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 2;
    }

    Core core;
    if (!core.connect(sim.modbusPort, sim.commandPort)) {
        std::fprintf(stderr, "cannot connect to the simulator\n");
        return 2;
    }
    const uint8_t unit = uint8_t(core.station.ConfigReal.NetID & 0xFF);

    modbus_t *ctx = modbus_new_tcp("127.0.0.1", sim.modbusPort);
    if (!ctx || modbus_set_slave(ctx, unit) != 0 || modbus_connect(ctx) != 0) {
        std::fprintf(stderr, "libmodbus cannot connect: %s\n", modbus_strerror(errno));
        if (ctx)
            modbus_free(ctx);
        return 2;
    }
    modbus_set_response_timeout(ctx, 1, 0);

    // Warm-up, which also gives the reads the Upload sends.
    core.link.setTrace(&core.trace);
    if (!core.timeUpload()) {
        std::fprintf(stderr, "the Upload failed: %s\n", qPrintable(core.prompter.last));
        return 2;
    }
    core.link.setTrace(nullptr);
    const std::vector<Read> reads = readsOf(core.trace);
    if (!timeLibmodbus(ctx, reads)) {
        std::fprintf(stderr, "libmodbus read failed: %s\n", modbus_strerror(errno));
        return 2;
    }
    const int plain = connectPlain(sim.modbusPort);
    if (plain < 0 || !timePlain(plain, unit, reads)) {
        std::fprintf(stderr, "the plain socket's reads failed\n");
        return 2;
    }
    const int looped = connectPlain(sim.modbusPort);
    if (looped < 0 || ::fcntl(looped, F_SETFL, ::fcntl(looped, F_GETFL) | O_NONBLOCK) != 0 ||
        !timeEventLoopFloor(looped, unit, reads)) {
        std::fprintf(stderr, "the event-loop floor's reads failed\n");
        return 2;
    }

    // Free placement first, for information; then everything on one
    // processor, where the targets are checked.
    const ReadFigures free = compareReads(core, ctx, plain, looped, unit, reads, repetitions);
    const int cpu = ::sched_getcpu();
    if (!free.ok || cpu < 0 || !bench::pinProcess(::getpid(), cpu) || !bench::pinProcess(sim.process.pid(), cpu)) {
        std::fprintf(stderr, "the reads failed or the processes cannot be pinned\n");
        return 2;
    }
    const ReadFigures pinned = compareReads(core, ctx, plain, looped, unit, reads, repetitions);
    if (!pinned.ok)
        return 2;
    std::vector<double> downloads;
    ::close(plain);
    ::close(looped);
    for (int i = 0; i < std::max(3, repetitions / 3); ++i) {
        const auto ms = core.timeDownload();
        if (!ms) {
            std::fprintf(stderr, "the Download failed: %s\n", qPrintable(core.prompter.last));
            return 2;
        }
        downloads.push_back(*ms);
    }
    TimedTrace timed;
    core.link.setTrace(&timed);
    std::vector<double> roundTrips, turnarounds;
    for (int i = 0; i < 5; ++i) {
        timed.marks.clear();
        if (!core.timeUpload())
            return 2;
        for (size_t k = 1; k < timed.marks.size(); ++k) {
            const double us = double(timed.marks[k].ns - timed.marks[k - 1].ns) / 1e3;
            (timed.marks[k].direction == TraceDirection::Received ? roundTrips : turnarounds).push_back(us);
        }
    }
    core.link.setTrace(nullptr);
    modbus_close(ctx);
    modbus_free(ctx);
    core.connection.Disconnect();

    // The whole Upload, connect and its command-channel queries included.
    std::vector<double> wholeOurs, wholeTheirs, wholeRatios;
    const int wholeRepetitions = std::max(5, repetitions / 3);
    for (int i = 0; i < wholeRepetitions; ++i) {
        std::optional<double> a, b;
        if (i % 2 == 0) {
            a = core.timeWholeUpload(sim.modbusPort, sim.commandPort);
            b = timeLibmodbusWhole(sim.modbusPort, sim.commandPort, unit, reads);
        } else {
            b = timeLibmodbusWhole(sim.modbusPort, sim.commandPort, unit, reads);
            a = core.timeWholeUpload(sim.modbusPort, sim.commandPort);
        }
        if (!a || !b) {
            std::fprintf(stderr, "whole Upload %d failed\n", i + 1);
            return 2;
        }
        wholeOurs.push_back(*a);
        wholeTheirs.push_back(*b);
        wholeRatios.push_back(*a / *b);
    }

    std::printf("Upload of demo_station.ini: %zu reads, %d repetitions (medians); %s event loop\n",
                reads.size(), repetitions, glib ? "GLib" : "Qt's own");
    std::printf("Free placement (the kernel places the benchmark and the simulator; the figure follows its\n"
                "placement and is for information only):\n");
    free.print(reads.size(), false);
    std::printf("One processor (the benchmark and the simulator on processor %d):\n", cpu);
    pinned.print(reads.size(), true);
    std::printf("  of which: round trip %.1f us, turnaround %.1f us per read (medians)\n", median(roundTrips),
                median(turnarounds));
    std::printf("Whole Upload with connect and its 3 command-channel queries (replies joined after a %d ms\n"
                "quiet gap on both sides): %d repetitions\n",
                CommandChannel::kReplyGapMs, wholeRepetitions);
    std::printf("  ondrix             %8.3f ms\n", median(wholeOurs));
    std::printf("  libmodbus + socket %8.3f ms\n", median(wholeTheirs));
    std::printf("  ratio              %8.2f\n", median(wholeRatios));
    std::printf("Download of every slot: %zu runs, median %.3f ms\n", downloads.size(), median(downloads));
    if (pinned.ratio() > kTargetRatio || pinned.floorRatio() > kTargetFloorRatio) {
        std::printf("over target\n");
        return 1;
    }
    return 0;
}
