// ondrix40-cli names the cause of a failed request after its failure texts,
// and its trace carries the cause as a line of its own.
#include "programs.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ondrix;
using namespace ondrix::systest;

namespace
{

// One failing run: simulator options that provoke the fault, the command, the expected exit code,
// a failure text that must come before the cause, and the start of the cause line.
struct CauseCase {
    const char *name;
    QStringList simOptions;
    QStringList command; // OUT: a file in the test's folder
    int exitCode;
    const char *failureLine; // one of the failure texts the cause follows
    const char *cause;       // the start of the cause line
};

TEST(CliCauseSystemTest, TheCauseFollowsTheFailureTexts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("out.ini");
    // Four cases end with exit 3 and three with exit 2; each has its own simulator option.
    const CauseCase cases[] = {
        {"exception",
         {"--error-address", "0x8433"},
         {"upload", "-o", out},
         3,
         "ondrix40-cli: the Upload did not complete; OUT was not written",
         "cause: exception 4 (server device failure) for function 4 at 0x8433"},
        {"no answer",
         {"--silent-address", "0x8433"},
         {"upload", "-o", out},
         3,
         "Message: Response Timeout",
         "cause: no answer within "},
        {"other unit",
         {"--wrong-unit"},
         {"upload", "-o", out},
         3,
         "Message: Receive Error Messages",
         "cause: answer from unit 2 instead of unit 1 for function 4 at 0x8020"},
        {"other transaction of a write",
         {"--wrong-tid"},
         {"write-do", "161", "on"},
         3,
         "ondrix40-cli: no answer to the write within 500 ms",
         "cause: answer for transaction "},
        {"refused reply of the command channel",
         {"--refuse", "getnetid"},
         {"info"},
         2,
         "Fail to get Modbus Net ID.",
         "cause: reply \"-1\" to command \"19!getnetid\" was not taken"},
        {"no reply on the command channel",
         {"--delay-ms", "2000"},
         {"info"},
         2,
         "Fail to get controller name.",
         "cause: no reply within "},
        {"connection closed",
         {"--drop-after", "20"},
         {"upload", "-o", out},
         2,
         "Error: The remote host closed the connection",
         "cause: connection closed ("},
    };
    for (const CauseCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh simulator per case, with the demo station and the case's fault options added
        // after the defaults.
        SimProcess sim(QStringList{"--station", exampleStation("demo_station.ini"), "--static"} +
                       c.simOptions);
        ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
        // Each case writes its own trace file, named after the case.
        const QString trace = dir.filePath(QStringLiteral("%1.trace").arg(c.name));
        const CliRun run = runCli(sim.portOptions() + QStringList{"--trace", trace} + c.command);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        const QStringList lines = run.errLines();
        // OUT in the expected text becomes the output path; indexOf gives -1 when the text is
        // missing, which fails the check below.
        const qsizetype failure = lines.indexOf(QString::fromLatin1(c.failureLine).replace("OUT", out));
        // The first stderr line starting with the expected cause.
        const auto cause = std::find_if(lines.begin(), lines.end(), [&](const QString &l) {
            return l.startsWith(QLatin1String(c.cause));
        });
        ASSERT_NE(cause, lines.end()) << run.err.toStdString();
        EXPECT_GE(failure, 0) << run.err.toStdString();
        // The cause must come after the failure text, and exactly one cause line may appear.
        EXPECT_GT(cause - lines.begin(), failure) << run.err.toStdString();
        EXPECT_EQ(lines.filter(QRegularExpression("^cause: ")).size(), 1) << run.err.toStdString();

        QFile file(trace);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString traced = QString::fromUtf8(file.readAll());
        // In the trace the cause appears as " ! " followed by the whole cause line; on failure the
        // last 2000 characters of the trace are printed.
        EXPECT_TRUE(traced.contains(QStringLiteral(" ! ") + *cause)) << traced.right(2000).toStdString();
    }
}

TEST(CliCauseSystemTest, ASuccessfulRunPrintsNoCause)
{
    QTemporaryDir dir;
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    // A complete Upload with no fault options must leave no "cause:" text anywhere on stderr.
    const CliRun run = runCli(sim.portOptions() + QStringList{"upload", "-o", dir.filePath("ok.ini")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("cause:")) << run.err.toStdString();
}

} // namespace
