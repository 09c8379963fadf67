/*
 * Entry point for both the window and the batch mode. The command line is parsed twice. The first
 * pass runs over the raw argv so that --help and --version answer without a display. The second
 * runs over QApplication's arguments, once Qt has removed its own options. With --batch, a
 * BatchUpgrade runs and its finished code becomes the exit code, and stop signals end it at a
 * block's end. Without --batch, the UpgradeDialog is shown with the given address, key path and
 * port.
 */
#include "fwupgrade/batch_upgrade.h"
#include "fwupgrade/qt_messenger.h"
#include "fwupgrade/stop_signals.h"
#include "fwupgrade/upgrade_dialog.h"
#include "fwupgrade/window_settings.h"

#include "ondrix_version.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

using namespace ondrix::fw;

namespace
{

// Usage errors exit with 2, which keeps them apart from the 1 of a failed upgrade or a parse
// error.
int usageError(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return 2;
}


} // namespace

int main(int argc, char **argv)
{
    // --help and --version are answered before the window system is opened,
    // so they need no display; the options are read again after it, once Qt
    // has taken its own (-platform, ...) from the command line.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Upgrades the firmware of an Ondrix-40 I/O module."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Controller address."),
                                        QStringLiteral("address"));
    const QCommandLineOption portOption(QStringLiteral("modbus-port"),
                                        QStringLiteral("Modbus/TCP port (502)."), QStringLiteral("port"),
                                        QStringLiteral("502"));
    const QCommandLineOption slotOption(QStringLiteral("slot"), QStringLiteral("Slot 0 to 7 (batch mode)."),
                                        QStringLiteral("slot"));
    const QCommandLineOption fileOption(QStringLiteral("file"), QStringLiteral("Firmware file (batch mode)."),
                                        QStringLiteral("path"));
    const QCommandLineOption keyOption(QStringLiteral("key"),
                                       QStringLiteral("Firmware key file (default: %1 beside the program).")
                                           .arg(QString::fromLatin1(FirmwareKey::kFileName)),
                                       QStringLiteral("path"));
    const QCommandLineOption batchOption(
        QStringLiteral("batch"), QStringLiteral("Connect and upgrade without waiting for clicks; exit "
                                                "code 0 on success, 1 on failure."));
    parser.addOptions({hostOption, portOption, slotOption, fileOption, keyOption, batchOption});
    // This first parse may fail on options that only Qt knows. A failure is not reported here;
    // only a successful parse can answer --help or --version.
    const bool early = parser.parse(arguments);
    if (early && (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))) {
        // The program's name, not the path it was started by, as the other programs print it.
        QString help = parser.helpText();
        // For example, "Usage: ./prog [options]" has the text from index 7 up to " [options]"
        // replaced by kProgramName.
        const qsizetype options = help.indexOf(QLatin1String(" [options]"));
        if (help.startsWith(QLatin1String("Usage: ")) && options > 0)
            help.replace(7, options - 7, QString::fromLatin1(kProgramName));
        std::fputs(qPrintable(help), stdout);
        return 0;
    }
    if (early && parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", kProgramName, ONDRIX_VERSION_TEXT);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(kSettingsOrganisation));
    QApplication::setApplicationName(QString::fromLatin1(kProgramName));
    QApplication::setApplicationVersion(QStringLiteral(ONDRIX_VERSION_TEXT));
    // A second parse failure is reported with the program's name and exits with 1.
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "%s: %s\n", kProgramName, qPrintable(parser.errorText()));
        return 1;
    }

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // The default "502" applies when --modbus-port is absent. Port 0 and values above 65535 are
    // rejected, so the later cast to quint16 keeps the value.
    if (!portOk || port == 0 || port > 65535)
        return usageError(QStringLiteral("--modbus-port needs a port from 1 to 65535."));

    if (parser.isSet(batchOption)) {
        bool slotOk = false;
        // Without --slot the value is empty, and toInt() fails, so slotOk stays false.
        const int slot = parser.value(slotOption).toInt(&slotOk);
        if (!parser.isSet(hostOption) || !parser.isSet(fileOption) || !slotOk || slot < 0 || slot > 7)
            return usageError(QStringLiteral("--batch needs --host, --slot 0..7 and --file."));
        // The wait windows are the only windows of a batch run: the closing
        // of one must not end the program with exit code 0.
        QApplication::setQuitOnLastWindowClosed(false);
        // The fields follow the order of Options: host, port, slot, file, keyPath. Without --key,
        // keyPath is empty and the session's own key path stays in use.
        BatchUpgrade batch({parser.value(hostOption), quint16(port), slot, parser.value(fileOption),
                            parser.value(keyOption)});
        // Queued, so exit() always runs inside app.exec(), even for a finished signal sent before
        // the loop starts.
        QObject::connect(
            &batch, &BatchUpgrade::finished, &app, [](int code) { QCoreApplication::exit(code); },
            Qt::QueuedConnection);
        // SIGTERM and SIGINT stop the run at a block's end, with its report.
        StopSignals stopSignals;
        // batch and stopSignals both live in this scope until app.exec() returns, so the captured
        // reference stays valid.
        QObject::connect(&stopSignals, &StopSignals::received, &batch, [&batch](int signalNumber) {
            batch.stop(StopSignals::signalName(signalNumber) + QStringLiteral(" received."));
        });
        batch.start();
        return app.exec();
    }

    QtMessenger messenger;
    UpgradeDialog dialog(messenger);
    // The messenger is handed to the dialog's constructor first and only learns its owner once the
    // dialog exists.
    messenger.setOwner(&dialog);
    if (parser.isSet(hostOption))
        dialog.setAddress(parser.value(hostOption));
    if (parser.isSet(keyOption))
        dialog.session().setKeyPath(parser.value(keyOption));
    dialog.setModbusPort(quint16(port));
    // Queued, so quit takes effect from the event loop after the closing dialog's own handling
    // returns.
    QObject::connect(&dialog, &UpgradeDialog::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    dialog.show();
    return app.exec();
}
