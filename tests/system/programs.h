#pragma once

#include "support/simulator_process.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace ondrix::systest
{

inline const QString kCliProgram = QStringLiteral(ONDRIX_BIN_DIR "/ondrix40-cli");

inline QString exampleStation(const char *name)
{
    return QStringLiteral(ONDRIX_SOURCE_DIR "/examples/") + QLatin1String(name);
}

using SimProcess = test::SimulatorProcess;

struct CliRun {
    int exitCode = -1; // -1: did not finish in time or crashed
    QString out;
    QString err;
    QStringList errLines() const { return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// The user's data folder of every program a test starts unless the test
// gives its own: the snapshots of a Download never go to the real home.
inline QString testDataHome()
{
    static const QTemporaryDir home;
    return home.path();
}

// Runs ondrix40-cli to its end (bounded). childSetup, when given, runs in the
// child process before the program starts (limits for fault tests); dataHome
// is its XDG data folder.
inline CliRun runCli(const QStringList &arguments, int limitMs = 60000,
                     const std::function<void()> &childSetup = {}, const QString &dataHome = {})
{
    QProcess process;
    if (childSetup)
        process.setChildProcessModifier(childSetup);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.isEmpty() ? testDataHome() : dataHome);
    process.setProcessEnvironment(environment);
    process.start(kCliProgram, arguments);
    CliRun run;
    if (!process.waitForStarted(5000))
        return run;
    if (!process.waitForFinished(limitMs)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

// A settings file as sections of key/value pairs (keys as written).
using IniSections = QMap<QString, QMap<QString, QString>>;
IniSections readIni(const QString &path);
// Sets a key of a section in a settings file's text; false when the key is
// not there.
bool setIniKey(QString &text, const QString &section, const QString &key, const QString &value);

} // namespace ondrix::systest
