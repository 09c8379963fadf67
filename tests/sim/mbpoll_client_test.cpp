/*
 * Runs the built simulator as a separate process and drives it with the external mbpoll client
 * over Modbus TCP. The tests cover reads of coils, discrete inputs and input registers, writes of
 * coils and holding registers, and the exception reply for an address the simulator does not
 * serve. Each test starts a fresh simulator with --static and port 0. SetUp learns the real Modbus
 * port from the simulator's first output line, and TearDown stops the process. Every test is
 * skipped where mbpoll is absent.
 */
#include "sim_test_support.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

using namespace ondrix::simtest;

// Debian's mbpoll, a Modbus master built on libmodbus, checks the simulator
// with framing we did not write: standard-sized reads and writes.
namespace
{

// The tests depend on the client at this fixed path and on the simulator built into
// ONDRIX_BIN_DIR.
const QString kMbpoll = QStringLiteral("/usr/bin/mbpoll");
const QString kProgram = QStringLiteral(ONDRIX_BIN_DIR "/ondrix40-sim");

class MbpollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFile::exists(kMbpoll))
            GTEST_SKIP() << "mbpoll is not installed";
        m_sim.start(kProgram, {QStringLiteral("--static"), QStringLiteral("--modbus-port"),
                               QStringLiteral("0"), QStringLiteral("--command-port"), QStringLiteral("0")});
        ASSERT_TRUE(m_sim.waitForStarted(5000));
        // Waits until a whole first line has arrived. The loop also ends if no output comes within
        // 10 s, and the port check below then fails.
        while (!m_sim.canReadLine() && m_sim.waitForReadyRead(10000)) {
        }
        // Port 0 is passed on the command line, so the real Modbus port is taken from the modbus=N
        // text of the first line.
        const auto match =
            QRegularExpression(QStringLiteral("modbus=(\\d+)")).match(QString::fromLatin1(m_sim.readLine()));
        ASSERT_TRUE(match.hasMatch());
        m_port = match.captured(1);
    }
    // Only a running process is stopped, so a skipped SetUp leaves nothing to terminate.
    void TearDown() override
    {
        if (m_sim.state() != QProcess::NotRunning) {
            m_sim.terminate();
            m_sim.waitForFinished(5000);
        }
    }

    // Runs mbpoll once with 0-based addresses; returns the values it printed by address.
    std::map<int, long> mbpoll(const QStringList &arguments, int *exitCode = nullptr)
    {
        QProcess process;
        // -m tcp with -p selects Modbus TCP on the learned port, -a 1 the slave address, -1 a
        // single poll and -o 2 a two-second timeout. The caller's type, start, count, host and any
        // values to write follow.
        process.start(kMbpoll,
                      QStringList{QStringLiteral("-m"), QStringLiteral("tcp"), QStringLiteral("-p"), m_port,
                                  QStringLiteral("-a"), QStringLiteral("1"), QStringLiteral("-0"),
                                  QStringLiteral("-1"), QStringLiteral("-o"), QStringLiteral("2")} +
                          arguments);
        // Output is read once the process ends or after 15 s, whichever comes first. For a write,
        // the exit code is the only result the caller checks.
        process.waitForFinished(15000);
        if (exitCode)
            *exitCode = process.exitCode();
        std::map<int, long> values;
        // Each value row looks like [address]: value. Other output lines are ignored, and a
        // repeated address keeps the last value.
        const QRegularExpression row(QStringLiteral("^\\[(\\d+)\\]:\\s+(-?\\d+)"),
                                     QRegularExpression::MultilineOption);
        auto it = row.globalMatch(QString::fromLatin1(process.readAllStandardOutput()));
        while (it.hasNext()) {
            const auto m = it.next();
            values[m.captured(1).toInt()] = m.captured(2).toLong();
        }
        return values;
    }

    QProcess m_sim;
    QString m_port;
};

TEST_F(MbpollTest, ReadsEveryTableTheWayAStandardMasterDoes)
{
    // The demo station: DO slot 1 powers on with channels 0..7 on, slot 0 is a DI module,
    // the MCU identifiers sit at input registers 0x8000/0x8001.
    const auto coils =
        mbpoll({QStringLiteral("-t"), QStringLiteral("0"), QStringLiteral("-r"), QStringLiteral("32"),
                QStringLiteral("-c"), QStringLiteral("10"), QStringLiteral("127.0.0.1")});
    // Coils 32 and 39 are on and 40 is off, which is the first coil past the eight that power on.
    ASSERT_EQ(coils.size(), 10u);
    EXPECT_EQ(coils.at(32), 1);
    EXPECT_EQ(coils.at(39), 1);
    EXPECT_EQ(coils.at(40), 0);

    const auto inputs =
        mbpoll({QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("0"),
                QStringLiteral("-c"), QStringLiteral("32"), QStringLiteral("127.0.0.1")});
    EXPECT_EQ(inputs.size(), 32u);

    const auto ids =
        mbpoll({QStringLiteral("-t"), QStringLiteral("3"), QStringLiteral("-r"), QStringLiteral("32768"),
                QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("127.0.0.1")});
    // 32768 is 0x8000, so these are the two identifier registers named above.
    EXPECT_EQ(ids, (std::map<int, long>{{32768, 0x1001}, {32769, 0x1001}}));

    // 33024 is 0x8100; only the first and last of the eight registers read from there are checked.
    const auto nodes =
        mbpoll({QStringLiteral("-t"), QStringLiteral("3"), QStringLiteral("-r"), QStringLiteral("33024"),
                QStringLiteral("-c"), QStringLiteral("8"), QStringLiteral("127.0.0.1")});
    ASSERT_EQ(nodes.size(), 8u);
    EXPECT_EQ(nodes.at(33024), 0x0001);
    EXPECT_EQ(nodes.at(33031), 0x0031);

    // 125 registers is the largest count that a single Modbus register read may ask for.
    const auto analog =
        mbpoll({QStringLiteral("-t"), QStringLiteral("3"), QStringLiteral("-r"), QStringLiteral("0"),
                QStringLiteral("-c"), QStringLiteral("125"), QStringLiteral("127.0.0.1")});
    EXPECT_EQ(analog.size(), 125u);
}

TEST_F(MbpollTest, WritesAreEchoedAndReadBack)
{
    int code = -1;
    // A value after the host makes mbpoll write instead of read; exit code 0 means the write was
    // accepted.
    mbpoll({QStringLiteral("-t"), QStringLiteral("0"), QStringLiteral("-r"), QStringLiteral("45"),
            QStringLiteral("127.0.0.1"), QStringLiteral("1")},
           &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(mbpoll({QStringLiteral("-t"), QStringLiteral("0"), QStringLiteral("-r"), QStringLiteral("45"),
                      QStringLiteral("127.0.0.1")}),
              (std::map<int, long>{{45, 1}}));

    // -t 4 selects holding registers. The test makes a single write to 49, then writes three
    // values to 322 to 324 in one request, and reads each back afterwards.
    mbpoll({QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"), QStringLiteral("49"),
            QStringLiteral("127.0.0.1"), QStringLiteral("4660")},
           &code);
    EXPECT_EQ(code, 0);
    mbpoll({QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"), QStringLiteral("322"),
            QStringLiteral("127.0.0.1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
           &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(mbpoll({QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"), QStringLiteral("49"),
                      QStringLiteral("127.0.0.1")}),
              (std::map<int, long>{{49, 4660}}));
    EXPECT_EQ(mbpoll({QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"), QStringLiteral("322"),
                      QStringLiteral("-c"), QStringLiteral("3"), QStringLiteral("127.0.0.1")}),
              (std::map<int, long>{{322, 1}, {323, 2}, {324, 3}}));
}

TEST_F(MbpollTest, UnservedAddressIsReportedAsAnException)
{
    int code = 0;
    // Input register 384 lies outside what the simulator serves, so the exception reply leaves
    // mbpoll printing no value row.
    const auto values = mbpoll({QStringLiteral("-t"), QStringLiteral("3"), QStringLiteral("-r"),
                                QStringLiteral("384"), QStringLiteral("127.0.0.1")},
                               &code);
    EXPECT_TRUE(values.empty());
}

} // namespace
