#include "app/tool_assembly.h"
#include "model/station.h"
#include "model/station_events.h"
#include "shell/dialog_prompter.h"
#include "shell/main_window.h"
#include "sim/station_simulator.h"
#include "support/scripted_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

QList<QMessageBox *> openBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

// The window as the engineer sees it: its own picture with the open box
// drawn where it stands over it, framed and under its title as a window
// manager would draw it.
QImage windowWithBox(QWidget &window, QWidget &box)
{
    constexpr int kTitleHeight = 22;
    QImage picture = window.grab().toImage();
    QPainter painter(&picture);
    const QPoint at = box.geometry().topLeft() - window.geometry().topLeft();
    const QRect title(at.x(), at.y() - kTitleHeight, box.width(), kTitleHeight);
    painter.fillRect(title, box.palette().color(QPalette::Highlight));
    painter.setPen(box.palette().color(QPalette::HighlightedText));
    painter.drawText(title.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, box.windowTitle());
    painter.drawPixmap(at, box.grab());
    painter.setPen(box.palette().color(QPalette::Dark));
    painter.drawRect(title.united(QRect(at, box.size())).adjusted(0, 0, -1, -1));
    return picture;
}

// Where the pictures of the window are kept for a look at them.
QString artifactPath(const QString &name)
{
    const QString path = QDir(QStringLiteral(ONDRIX_BIN_DIR "/../artifacts")).absoluteFilePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    return path;
}

} // namespace

// What the window shows after Connect when nothing listens: the one box with
// the socket's words over the window whose status line has the connect's
// failure text. The picture is kept for a look at it.
TEST(RefusedConnectPicture, OneBoxOverTheFailureText)
{
    Station station;
    StationEvents events;
    DialogPrompter prompter;
    MainWindow window(station, events, prompter);
    prompter.setParent(&window);
    window.setProgramFolder(QStringLiteral(ONDRIX_SOURCE_DIR "/src/app/pictures"));
    ToolAssembly tool(window, station, events, prompter, window.reportSink());
    ShellSession &session = tool.session;
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closed = probe.serverPort();
    probe.close();
    window.setControllerHost(QStringLiteral("127.0.0.1"));
    session.setPorts(closed, closed);
    window.show();

    const QString path = artifactPath(QStringLiteral("refused_connect.png"));

    // Every box is looked at and answered, so a second one cannot hang the test.
    int boxesSeen = 0;
    QString boxText;
    QString statusWithBox;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QMessageBox *box : openBoxes()) {
            if (++boxesSeen == 1) {
                boxText = box->text();
                statusWithBox = window.findChild<QLineEdit *>(QStringLiteral("txtStatus"))->text();
                windowWithBox(window, *box).save(path, "PNG");
            }
            box->button(QMessageBox::Ok)->click();
        }
    });
    look.start();

    QSignalSpy done(&session, &ShellSession::connectFinished);
    window.toolbarAction(MainWindow::TbConnect)->trigger();
    ASSERT_TRUE(!done.isEmpty() || done.wait(10000));
    EXPECT_FALSE(done.at(0).at(0).toBool());
    EXPECT_EQ(boxesSeen, 1);
    EXPECT_EQ(boxText, "Connection refused");
    EXPECT_EQ(statusWithBox, "Fail to connect with Ondrix-40");
    EXPECT_TRUE(openBoxes().isEmpty());

    const QImage picture(path);
    ASSERT_FALSE(picture.isNull()) << path.toStdString();
    EXPECT_EQ(picture.size(), window.grab().size());
}

// The window halfway through an Upload: the bar beside the status line counts
// the requests. The picture is kept for a look at it.
TEST(UploadProgressPicture, TheBarBesideTheStatusLine)
{
    StationSimulator simulator(QStringLiteral(ONDRIX_SOURCE_DIR "/examples/demo_station.ini"));
    ASSERT_TRUE(simulator.start()) << simulator.errorString().toStdString();
    Station station;
    StationEvents events;
    test::ScriptedPrompter prompter;
    MainWindow window(station, events, prompter);
    window.setProgramFolder(QStringLiteral(ONDRIX_SOURCE_DIR "/src/app/pictures"));
    ToolAssembly tool(window, station, events, prompter, window.reportSink());
    ShellSession &session = tool.session;
    window.setControllerHost(QStringLiteral("127.0.0.1"));
    session.setPorts(simulator.modbusPort(), simulator.commandPort());
    window.show();
    QSignalSpy connected(&session, &ShellSession::connectFinished);
    window.toolbarAction(MainWindow::TbConnect)->trigger();
    ASSERT_TRUE(connected.wait(10000));
    ASSERT_TRUE(connected.at(0).at(0).toBool());

    SimulatorFaults slow;
    slow.delayMs = 20;
    simulator.setFaults(slow);
    const QString path = artifactPath(QStringLiteral("upload_progress.png"));
    auto *bar = window.findChild<QProgressBar *>(QStringLiteral("prgTransfer"));
    ASSERT_NE(bar, nullptr);
    bool taken = false;
    QObject::connect(bar, &QProgressBar::valueChanged, [&] {
        if (!taken && bar->isVisible() && bar->value() * 2 >= bar->maximum()) {
            taken = window.grab().save(path, "PNG");
        }
    });
    QSignalSpy uploaded(&session, &ShellSession::uploadFinished);
    window.toolbarAction(MainWindow::TbUpload)->trigger();
    ASSERT_TRUE(uploaded.wait(30000));
    EXPECT_TRUE(taken);
    EXPECT_FALSE(bar->isVisible());
}
