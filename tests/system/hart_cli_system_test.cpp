// ondrix40-cli hart against the simulator program with the HART station.
#include "programs.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ondrix::systest
{
namespace
{

const QString kInitialText = QStringLiteral("FF FF FF FF FF 02 80 00 00 82");

QStringList outLines(const CliRun &run)
{
    QStringList lines = run.out.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Bytes as the window lists them: "0xHH " each, eight per line, the last
// (possibly empty) line included.
QStringList dataLines(const QByteArray &bytes)
{
    QStringList lines;
    QString line;
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        line += QStringLiteral("0x") +
                QString::number(uint8_t(bytes[k]), 16).rightJustified(2, '0').toUpper() + QLatin1Char(' ');
        if ((k + 1) % 8 == 0) {
            lines << line;
            line.clear();
        }
    }
    return lines << line;
}

QByteArray withCheckByte(const char *hex)
{
    QByteArray bytes = QByteArray::fromHex(hex);
    uint8_t check = 0;
    for (const char b : bytes)
        check ^= uint8_t(b);
    return bytes + QByteArray(1, char(check));
}

class HartCliTest : public ::testing::Test
{
protected:
    CliRun hart(const QStringList &arguments)
    {
        return runCli(sim.portOptions() + QStringList{"--trace", dir.filePath("trace.txt"), "hart"} +
                      arguments);
    }
    QStringList traceLines() const
    {
        QFile file(dir.filePath("trace.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    SimProcess sim{{"--station", exampleStation("hart_station.ini"), "--static"}};
};

TEST_F(HartCliTest, SendsThenListsTheInstrumentsReply)
{
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const CliRun run = hart({"0", "3", kInitialText});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = outLines(run);
    ASSERT_GE(lines.size(), 6) << run.out.toStdString();
    // The send log as the window shows it (the transaction identifier aside).
    EXPECT_EQ(lines[0].mid(6), "00 00 00 1B  --> 01 10 02 00 00 0A 14 40 00 00 03 00 0A ");
    EXPECT_EQ(lines[1], QString(33, ' ') + "00 00 00 00 FF FF FF FF 02 FF 00 80 82 ");
    EXPECT_EQ(lines[2], QString(33, ' ') + "00 ");
    const QStringList expected =
        QStringList{"Hart ProcessStatus: FINISH", "HART ErrorCode: 0 , No Error", "HART Response Data:"} +
        dataLines(withCheckByte("0680000E0000FE261A05070103080000002A"));
    EXPECT_EQ(lines.mid(3), expected);

    // Nothing else went out between a reply read and its answer.
    const QStringList trace = traceLines();
    int reads = 0;
    for (qsizetype i = 0; i < trace.size(); ++i) {
        if (!trace[i].contains(" > 502 ") || !trace[i].endsWith(" 01 04 14 00 01 00"))
            continue;
        ++reads;
        ASSERT_LT(i + 1, trace.size());
        EXPECT_TRUE(trace[i + 1].contains(" < 502 ")) << trace[i + 1].toStdString();
    }
    EXPECT_GE(reads, 1) << trace.join('\n').toStdString();
}

TEST_F(HartCliTest, ParityAndACommandWithData)
{
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const CliRun run = hart({"2", "7", "FF FF FF FF FF 02 80 01 00", "--parity"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = outLines(run);
    ASSERT_GE(lines.size(), 3);
    // Ten bytes with the check byte 0x83: an even count.
    EXPECT_TRUE(lines[0].endsWith("01 10 02 00 00 0A 14 40 00 02 07 00 0A ")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QString(33, ' ') + "00 00 00 00 FF FF FF FF 02 FF 01 80 83 ");
    const QStringList expected =
        QStringList{"Hart ProcessStatus: FINISH", "HART ErrorCode: 0 , No Error", "HART Response Data:"} +
        dataLines(withCheckByte("068001070000 2741400000"));
    EXPECT_EQ(lines.mid(3), expected);
}

// Exit 0 only for a final reply to this send: a reply with an error code is
// listed, then named on stderr with exit code 3.
TEST_F(HartCliTest, AModuleWithoutHartAnswersModuleErrorAndExits3)
{
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const CliRun run = hart({"1", "0", kInitialText});
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_EQ(outLines(run).mid(3),
              (QStringList{"Hart ProcessStatus: FINISH", "HART ErrorCode: 100 , Module Error"}));
    EXPECT_TRUE(run.err.contains("HART reply of slot 1: the reply reports HART ErrorCode: 100 , Module Error"))
        << run.err.toStdString();
}

TEST_F(HartCliTest, TextsTheWindowRefusesEndWithUsageErrors)
{
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    QStringList longText;
    for (int k = 0; k < 237; ++k)
        longText << "FF";
    const struct {
        QStringList arguments;
        const char *said;
    } rows[] = {
        {{"0", "0", "FF FF GG 02"}, "\"GG\""},
        {{"0", "0", ""}, "no HART frame"},
        {{"0", "0", "FF 1FF"}, "\"1FF\""},
        {{"0", "0", longText.join(' ')}, "237 bytes"},
        {{"0", "0", longText.mid(1).join(' '), "--parity"}, "237 bytes"},
        {{"8", "0", kInitialText}, "slot must be 0 to 7"},
        {{"0", "8", kInitialText}, "channel must be 0 to 7"},
        {{"0", "0"}, "hart needs SLOT CHANNEL"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.said);
        const CliRun run = hart(row.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QLatin1String(row.said))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

// Nothing delivered, or no final reply, is never a success: the send
// refused with an exception (whatever the reply block holds then is not
// this frame's reply and is not read), no reply read, or a reply still
// PROCESSING after the last read all exit 3 with the cause.
TEST(HartCliFaults, NoDeliveryOrNoFinalReplyEndsWithCode3)
{
    const struct {
        const char *name;
        QStringList faults;
        int outLines; // the send log's 3, and the listed reply's
        const char *said;
    } rows[] = {
        {"send refused", {"--error-address", "0x0200"}, 3,
         "The controller refused the HART frame with exception 4 (server device failure): nothing was sent to the "
         "module."},
        {"reply read unanswered", {"--silent-address", "5120"}, 3, "No reply from slot 0 within 500 ms."},
        {"reply still processing", {"--hart-delay-ms", "60000"}, 5,
         "HART reply of slot 0: the module still reports PROCESSING after 30 reads"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SimProcess sim(QStringList{"--station", exampleStation("hart_station.ini"), "--static"} + row.faults);
        ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
        const CliRun run = runCli(sim.portOptions() + QStringList{"hart", "0", "0", kInitialText});
        EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
        EXPECT_EQ(outLines(run).size(), row.outLines) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(row.said))) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("FINISH")) << run.out.toStdString();
    }
}

} // namespace
} // namespace ondrix::systest
