// Times the block transfer of a whole module upgrade against the simulated
// controller and sets it against the protocol's floor of one 50 ms pause per
// 128-byte block.
#include "fwupgrade/firmware_key.h"
#include "fwupgrade/upgrade_feedback.h"
#include "fwupgrade/upgrade_messenger.h"
#include "fwupgrade/upgrade_session.h"
#include "sim/station_builder.h"
#include "sim/station_simulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>

using namespace ondrix;
using namespace ondrix::fw;

namespace
{

// Highest allowed ratio of the measured transfer time to the floor.
constexpr double kTargetRatio = 1.15;
// Pause and block size give the floor: 64 KiB is 512 blocks, which gives 512 × 50 = 25.6 s.
constexpr int kPauseMs = 50;
constexpr int kBlockBytes = 128;

// The waits of the sequence end at once: they are fixed durations, not part
// of what is measured.
class InstantFeedback : public UpgradeFeedback
{
public:
    int steps = 0;
    // done is posted to the event loop with zero delay rather than called here, so it runs after
    // the caller returns.
    void wait(const QString &, int, std::function<void()> done) override
    {
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(done));
    }
    void openProgress(int, const QString &) override {}
    void stepProgress() override { ++steps; }
    void closeProgress() override {}
    void closeAll() override {}
};

// Keeps only the latest message, which main compares with the success text. openFirmwareFile
// returns nothing, so the file comes from upgradeFile(path) alone.
class LastMessage : public UpgradeMessenger
{
public:
    QString text;
    void message(const QString &, const QString &t) override { text = t; }
    std::optional<QString> openFirmwareFile() override { return std::nullopt; }
};

// What the module receives, unscrambled: per chunk of 256 bytes first the
// passes of its blocks, then the pass of the chunk.
QByteArray unscramble(const QByteArray &received, const FirmwareKey &key)
{
    QByteArray image;
    // The last chunk may be short: 300 bytes give chunks of 256 and 44.
    for (qsizetype start = 0; start < received.size(); start += 256) {
        const int c = int(std::min<qsizetype>(256, received.size() - start));
        // The array is zero-filled, and only its first c bytes are appended.
        std::array<uint8_t, 256> chunk{};
        for (int i = 0; i < c; ++i)
            chunk[size_t(i)] = uint8_t(received[start + i]);
        // Block passes run at offsets 0 and 128, each at most 128 bytes long; c = 200 gives
        // (0,128) and (128,72).
        for (int o = 0; o < c; o += kBlockBytes)
            FirmwareXorPass(chunk, o, std::min(kBlockBytes, c - o), key);
        FirmwareXorPass(chunk, 0, c, key);
        image.append(reinterpret_cast<const char *>(chunk.data()), c);
    }
    return image;
}

// Prints the reason to stderr and returns 1, which main passes on as its exit status.
int fail(const char *text)
{
    std::fprintf(stderr, "fwupgrade_bench: %s\n", text);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int kib = 64;
    const QStringList args = app.arguments();
    // kibAt > 0 skips the program name. A value that is not a number reads as 0 and is clamped to
    // 1.
    const qsizetype kibAt = args.indexOf(QStringLiteral("--kib"));
    if (kibAt > 0 && kibAt + 1 < args.size())
        kib = std::clamp(args[kibAt + 1].toInt(), 1, 1024);

    const QString keyPath = QStringLiteral(ONDRIX_SOURCE_DIR "/tests/fwupgrade/test_firmware.key");
    const std::optional<FirmwareKey> key = FirmwareKey::load(keyPath);
    if (!key)
        return fail("the test firmware key cannot be read");

    QTemporaryDir dir;
    QByteArray image(kib * 1024, 0);
    // The i/251 term breaks the 256-byte period of i*31. For i = 251: 7781 + 1 = 7782, and 7782 &
    // 0xFF = 102.
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char((i * 31 + i / 251) & 0xFF);
    // The image follows a 16-byte header that is all zero except bytes 1 and 2.
    QByteArray file(16, 0);
    file[1] = 0x00;
    file[2] = 0x01; // slot 0 of the demo station holds a Q-5120
    file.append(image);
    const QString path = dir.filePath(QStringLiteral("bench.fw"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        return fail("cannot write the firmware file");
    out.close();

    StationSimulator sim(demoStationNode());
    sim.setStatic(true);
    if (!sim.start())
        return fail("the simulator cannot listen on the loopback");

    InstantFeedback feedback;
    LastMessage messenger;
    UpgradeSession session(messenger, feedback);
    session.setKeyPath(keyPath);

    QElapsedTimer whole;
    QElapsedTimer transfer;
    qint64 transferMs = -1;
    // transferMs covers only the span between the sequence's transfer turning active and turning
    // inactive.
    QObject::connect(&session.sequence(), &UpgradeSequence::transferActiveChanged, [&](bool active) {
        if (active)
            transfer.start();
        else
            transferMs = transfer.elapsed();
    });
    // A failed connect ends the loop with status 1. A successful one starts the whole-upgrade
    // clock and then starts the upgrade.
    QObject::connect(&session, &UpgradeSession::connectFinished, [&](bool ok) {
        if (!ok) {
            QCoreApplication::exit(1);
            return;
        }
        whole.start();
        session.upgradeFile(path);
    });
    // The loop ends with 0 whatever the attempt's result; success is judged afterwards from the
    // messenger's text.
    QObject::connect(&session, &UpgradeSession::attemptFinished, [&](bool) { QCoreApplication::exit(0); });
    // A bound for the whole run: four times the floor.
    const int blocks = (int(image.size()) + kBlockBytes - 1) / kBlockBytes;
    // For 512 blocks the bound is 4 × 512 × 50 + 10,000 = 112,400 ms, and it ends the loop with
    // status 2.
    QTimer::singleShot(4 * blocks * kPauseMs + 10000, &app, [] { QCoreApplication::exit(2); });

    session.connectToController(QStringLiteral("127.0.0.1"), sim.modbusPort());
    const int status = app.exec();
    // whole is valid only if connectFinished reported success; otherwise the time is -1.
    const qint64 wholeMs = whole.isValid() ? whole.elapsed() : -1;
    session.disconnectFromController();
    sim.stop();
    if (status == 2)
        return fail("no end within the bound");
    if (status != 0 || messenger.text != QLatin1String("Upgrade firmware success."))
        return fail(qPrintable(QStringLiteral("upgrade failed: %1").arg(messenger.text)));
    // The bytes that slot 0 received are unscrambled and must equal the generated image byte for
    // byte.
    if (unscramble(sim.receivedFirmware(0), *key) != image)
        return fail("the image that arrived differs from the file's image");

    const double floorMs = double(blocks) * kPauseMs;
    // Example: 27,000 ms over a 25,600 ms floor gives 1.055, within the target.
    const double ratio = double(transferMs) / floorMs;
    std::printf("image            %d KiB, %d blocks of %d bytes\n", kib, blocks, kBlockBytes);
    std::printf("transfer         %.3f s (%.2f ms per block)\n", double(transferMs) / 1000.0,
                double(transferMs) / blocks);
    std::printf("floor            %.3f s (%d ms pause per block)\n", floorMs / 1000.0, kPauseMs);
    std::printf("ratio            %.3f (target at most %.2f)\n", ratio, kTargetRatio);
    std::printf("whole upgrade    %.3f s without the 12.1 s of wait windows\n", double(wholeMs) / 1000.0);
    std::printf("requests served  %d\n", sim.modbusRequestCount());
    return ratio <= kTargetRatio ? 0 : 1;
}
