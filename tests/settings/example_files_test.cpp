#include "example_stations.h"
#include "settings_text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace ondrix::test
{
namespace
{

// The station files in examples/ are what the settings writer makes of the
// example stations. With ONDRIX_WRITE_EXAMPLES=1 in the environment the test
// writes them anew instead of comparing.
TEST(ExampleFiles, AreTheWritersOutputForTheExampleStations)
{
    const QDir folder(QStringLiteral(ONDRIX_SOURCE_DIR "/examples"));
    const bool rewrite = qEnvironmentVariableIntValue("ONDRIX_WRITE_EXAMPLES") == 1;
    for (const ExampleStation &example : exampleStations()) {
        SCOPED_TRACE(example.fileName);
        const QByteArray expected = savedText(example.station.ConfigReal);
        QFile file(folder.filePath(QString::fromLatin1(example.fileName)));
        if (rewrite) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(expected);
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing; run with ONDRIX_WRITE_EXAMPLES=1";
        EXPECT_EQ(file.readAll(), expected);
    }
}

} // namespace
} // namespace ondrix::test
