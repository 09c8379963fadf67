#pragma once

#include "fwupgrade/test_support.h"
#include "fwupgrade/upgrade_session.h"
#include "sim/station_builder.h"
#include "sim/station_simulator.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace ondrix::fw::test
{

inline uint16_t u16At(const QByteArray &bytes, int offset)
{
    return uint16_t(uint8_t(bytes[offset]) << 8 | uint8_t(bytes[offset + 1]));
}

// A request as one short line, so that a whole upgrade reads as a list:
// "read 0252/1", "write 8000: 0080 0002 0003", "block 128".
inline QString describeRequest(const QByteArray &frame)
{
    if (frame.size() < 12)
        return QStringLiteral("short frame %1").arg(QString::fromLatin1(frame.toHex(' ')));
    const int function = uint8_t(frame[7]);
    const uint16_t address = u16At(frame, 8);
    const uint16_t quantity = u16At(frame, 10);
    const auto hex4 = [](uint16_t v) {
        return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
    };
    if (function == 4)
        return QStringLiteral("read %1/%2").arg(hex4(address)).arg(quantity);
    if (function != 16 || frame.size() < 13 + 2 * quantity)
        return QStringLiteral("function %1 at %2").arg(function).arg(hex4(address));
    QList<uint16_t> registers;
    for (int k = 0; k < quantity; ++k)
        registers << u16At(frame, 13 + 2 * k);
    if (address == 0x0200 && quantity >= 3 && registers[0] == 0x8000)
        return QStringLiteral("block %1").arg(registers[2]);
    QStringList words;
    for (uint16_t r : registers)
        words << hex4(r);
    return QStringLiteral("write %1: %2").arg(hex4(address), words.join(QLatin1Char(' ')));
}

// The simulated controller on a free loopback port and an upgrade session
// connected to it, with recorded messages, windows and requests. Waits of
// the sequence end at once, so a whole upgrade takes about 50 ms per block.
class SimulatorUpgradeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
        session = std::make_unique<UpgradeSession>(messenger, feedback);
        session->setKeyPath(testKeyPath());
        QObject::connect(&session->exchange(), &UpgradeExchange::requestSent,
                         [this](const QByteArray &request, const QString &name) {
                             sent << request;
                             names << name;
                         });
    }

    void TearDown() override
    {
        session.reset();
        sim.stop();
    }

    // Connects with the given slot selected; the requests of the connect are
    // forgotten.
    bool connectTo(int slot)
    {
        session->selectSlot(slot);
        QSignalSpy done(session.get(), &UpgradeSession::connectFinished);
        session->connectToController(QStringLiteral("127.0.0.1"), sim.modbusPort());
        if (!done.wait(5000) || !done.first().first().toBool())
            return false;
        sent.clear();
        names.clear();
        return true;
    }

    QString firmwareFile(uint16_t moduleId, const QByteArray &image)
    {
        return writeFirmwareFile(dir, QStringLiteral("image%1.fw").arg(++m_files), moduleId, image);
    }

    // Runs the checks and the upgrade of a file to its end; false when no end
    // came within the bound.
    bool upgrade(const QString &path, int boundMs = 20000)
    {
        QSignalSpy ended(session.get(), &UpgradeSession::attemptFinished);
        session->upgradeFile(path);
        return ended.count() > 0 || ended.wait(boundMs);
    }

    // The requests sent since the connect, without the keep-alive reads that
    // a slow machine might let fall due in between.
    QStringList requestLines() const
    {
        QStringList lines;
        for (qsizetype i = 0; i < sent.size(); ++i)
            if (names[i] != QLatin1String("keep-alive"))
                lines << describeRequest(sent[i]);
        return lines;
    }

    QTemporaryDir dir;
    ScopedSettingsFolder settingsFolder;
    StationSimulator sim{demoStationNode()};
    RecordingMessenger messenger;
    RecordingFeedback feedback;
    std::unique_ptr<UpgradeSession> session;
    QList<QByteArray> sent;
    QStringList names;

private:
    int m_files = 0;
};

// Demo station: slot 0 holds a Q-5120 (0x0001), slot 2 a Q-5330A (0x0048).
inline constexpr uint16_t kSlot0Id = 0x0001;
inline constexpr uint16_t kSlot2Id = 0x0048;

} // namespace ondrix::fw::test
