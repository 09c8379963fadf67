// The wait window, the progress window and the upgrade dialog, offscreen.
#include "fwupgrade/progress_wnd.h"
#include "fwupgrade/simulator_fixture.h"
#include "fwupgrade/upgrade_dialog.h"
#include "fwupgrade/wait_dialog.h"
#include "fwupgrade/widget_feedback.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace ondrix;
using namespace ondrix::fw;
using namespace ondrix::fw::test;

namespace
{

TEST(ProgressWindow, TitleShowsThePercentRoundedHalfUpOnlyWhenItChanges)
{
    ScopedSettingsFolder settings;
    struct Case {
        int upper;
        int position;
        const char *title;
    };
    const Case cases[] = {
        {3, 1, "Progress [33%]"},  {3, 2, "Progress [67%]"},
        {3, 3, "Progress [100%]"}, {8, 1, "Progress [13%]"}, // 12.5 rounds up
        {200, 1, "Progress [1%]"},                           // 0.5 rounds up
        {1000, 1, "Progress"},                               // still 0 %: the title is not touched
        {0, 1, "Progress"},                                  // an empty range shows 0 %
    };
    for (const Case &c : cases) {
        auto *window = new CProgressWnd;
        window->SetRange(0, c.upper);
        window->SetPos(c.position);
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.title)) << c.upper << " " << c.position;
        window->Close();
    }
}

TEST(ProgressWindow, TextIsCutAt512Characters)
{
    ScopedSettingsFolder settings;
    auto *window = new CProgressWnd;
    window->SetText(QString(600, QLatin1Char('x')));
    EXPECT_EQ(window->text().size(), 512);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Progress"));
    window->Close();
}

// Cancel only hides the window; the next step shows it again. The place
// where it was hidden or closed is where the next one opens, also in a later
// run; a stored place off every screen centres it.
TEST(ProgressWindow, CancelHidesAndTheNextStepShowsItAgain)
{
    ScopedSettingsFolder settings;
    auto *window = new CProgressWnd;
    window->SetRange(0, 4);
    window->StepIt();
    ASSERT_TRUE(window->isVisible());
    window->move(37, 41);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    EXPECT_TRUE(window->isHidden());
    EXPECT_TRUE(window->isCancelled());
    window->StepIt();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->position(), 2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Progress [50%]"));

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isHidden());
    window->StepIt();
    EXPECT_TRUE(window->isVisible());

    // A transfer that fails while the window is hidden still destroys it.
    window->Cancel();
    QSignalSpy destroyed(window, &QObject::destroyed);
    window->Close();
    EXPECT_TRUE(destroyed.count() > 0 || destroyed.wait(2000));
}

TEST(ProgressWindow, OpensWhereTheLastOneWasClosedOrCentredWhenThatIsOffScreen)
{
    ScopedSettingsFolder settings;
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();

    auto *first = new CProgressWnd;
    const QPoint place = area.topLeft() + QPoint(37, 41);
    first->move(place);
    first->Close();
    QSettings stored(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ondrix"),
                     QStringLiteral("Ondrix-40_IO_FW_upgrade_tool"));
    EXPECT_EQ(stored.value(QStringLiteral("Settings/X")).toInt(), place.x());
    EXPECT_EQ(stored.value(QStringLiteral("Settings/Y")).toInt(), place.y());

    auto *second = new CProgressWnd;
    EXPECT_EQ(second->pos(), place);
    second->Close();

    stored.setValue(QStringLiteral("Settings/X"), area.right() + 5000);
    stored.setValue(QStringLiteral("Settings/Y"), 10);
    stored.sync();
    auto *third = new CProgressWnd;
    EXPECT_LE(std::abs(third->frameGeometry().center().x() - area.center().x()), 2) << third->pos().x();
    EXPECT_TRUE(area.contains(third->pos()));
    third->Close();
}

TEST(WaitWindow, ShowsItsTextFillsItsBarAndClosesItselfAfterItsDuration)
{
    auto *wait = new WaitDialog(QStringLiteral("Waiting for switching to bootloader."), 100);
    int barAtEnd = -1;
    bool visibleAtEnd = true;
    QObject::connect(wait, &WaitDialog::finished, [&] {
        barAtEnd = wait->barValue();
        visibleAtEnd = wait->isVisible();
    });
    QSignalSpy finished(wait, &WaitDialog::finished);
    QSignalSpy destroyed(wait, &QObject::destroyed);
    QElapsedTimer clock;
    clock.start();
    wait->start();
    EXPECT_EQ(wait->windowTitle(), QStringLiteral("Status & Progress"));
    EXPECT_EQ(wait->text(), QStringLiteral("Waiting for switching to bootloader."));
    EXPECT_TRUE(wait->isModal());
    // Neither the close button nor Escape ends a wait.
    wait->close();
    QTest::keyClick(wait, Qt::Key_Escape);
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(finished.count(), 0);

    ASSERT_TRUE(finished.wait(3000));
    EXPECT_GE(clock.elapsed(), 95);
    EXPECT_EQ(barAtEnd, 100);
    EXPECT_FALSE(visibleAtEnd);
    // Gone for good, not left open and modal.
    EXPECT_TRUE(destroyed.count() > 0 || destroyed.wait(2000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(WaitWindow, LongerWaitsEndAfterFiveSeconds)
{
    auto *wait = new WaitDialog(QStringLiteral("long"), 60000);
    QSignalSpy finished(wait, &WaitDialog::finished);
    QElapsedTimer clock;
    clock.start();
    wait->start();
    ASSERT_TRUE(finished.wait(8000));
    EXPECT_GE(clock.elapsed(), 4900);
    EXPECT_LT(clock.elapsed(), 7000);
}

// The widget feedback with its real progress window, but waits that end at
// once; records the title after every step and hides the window with
// Escape after the first one.
class ObservedProgressFeedback : public WidgetFeedback
{
public:
    QStringList titles;
    QList<bool> visibleAfterStep;

    void wait(const QString &, int, std::function<void()> done) override
    {
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(done));
    }
    void stepProgress() override
    {
        WidgetFeedback::stepProgress();
        CProgressWnd *window = progressWindow();
        if (!window)
            return;
        titles << window->windowTitle();
        visibleAfterStep << window->isVisible();
        if (titles.size() == 1)
            QTest::keyClick(window, Qt::Key_Escape);
    }
};

TEST_F(SimulatorUpgradeTest, ProgressWindowCountsThreeBlocksAndComesBackAfterEscape)
{
    ObservedProgressFeedback progress;
    UpgradeSession windowed(messenger, progress);
    windowed.setKeyPath(testKeyPath());
    windowed.selectSlot(2);
    QSignalSpy connected(&windowed, &UpgradeSession::connectFinished);
    windowed.connectToController(QStringLiteral("127.0.0.1"), sim.modbusPort());
    ASSERT_TRUE(connected.wait(5000));
    QSignalSpy ended(&windowed, &UpgradeSession::attemptFinished);
    const QByteArray image = sampleImage(300);
    windowed.upgradeFile(firmwareFile(kSlot2Id, image));
    ASSERT_TRUE(ended.wait(10000));

    EXPECT_EQ(messenger.texts(), QStringList{QStringLiteral("Upgrade firmware success.")});
    EXPECT_EQ(progress.titles, (QStringList{"Progress [33%]", "Progress [67%]", "Progress [100%]"}));
    // Hidden by Escape after the first block, shown again by the next.
    EXPECT_EQ(progress.visibleAfterStep, (QList<bool>{true, true, true}));
    EXPECT_EQ(unscramble(sim.receivedFirmware(2), testKey()), image);
    EXPECT_EQ(progress.progressWindow(), nullptr);
}

class DialogTest : public SimulatorUpgradeTest
{
protected:
    void SetUp() override
    {
        SimulatorUpgradeTest::SetUp();
        dialog = std::make_unique<UpgradeDialog>(messenger);
        dialog->session().setKeyPath(testKeyPath());
        dialog->setAddress(QStringLiteral("127.0.0.1"));
        dialog->setModbusPort(sim.modbusPort());
        dialog->show();
    }
    void TearDown() override
    {
        dialog.reset();
        SimulatorUpgradeTest::TearDown();
    }

    template <class W> W *control(const char *name) const
    {
        W *w = dialog->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString moduleText() const { return control<QLabel>("lblModule")->text(); }
    bool clickConnect()
    {
        QSignalSpy done(&dialog->session(), &UpgradeSession::connectFinished);
        QTest::mouseClick(control<QPushButton>("btnConnect"), Qt::LeftButton);
        return done.wait(5000) && done.first().first().toBool();
    }
    QString afterSlotChange(int slot)
    {
        QSignalSpy changed(&dialog->session(), &UpgradeSession::moduleTextChanged);
        control<QComboBox>("cboSlot")->setCurrentIndex(slot);
        if (!changed.wait(3000))
            return QStringLiteral("(no change)");
        return moduleText();
    }
    // Enabled state of Connect, Disconnect, the firmware group, Browse, Exit.
    QList<bool> enabledStates() const
    {
        return {control<QPushButton>("btnConnect")->isEnabled(),
                control<QPushButton>("btnDisconnect")->isEnabled(),
                control<QGroupBox>("grpFirmwareDownload")->isEnabled(),
                control<QPushButton>("btnBrowse")->isEnabled(), control<QPushButton>("btnExit")->isEnabled()};
    }

    std::unique_ptr<UpgradeDialog> dialog;
};

TEST_F(DialogTest, StartsDisconnectedWithItsTitleSlotsAndAddressRule)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ondrix-40 I/O FW upgrade tool  v1.0.0.0"));
    EXPECT_EQ(enabledStates(), (QList<bool>{true, false, false, false, true}));
    auto *slots_ = control<QComboBox>("cboSlot");
    ASSERT_EQ(slots_->count(), 8);
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(slots_->itemText(s), QString::number(s));
    EXPECT_EQ(slots_->currentText(), QStringLiteral("0"));
    EXPECT_EQ(moduleText(), QString());

    auto *address = control<QLineEdit>("txtAddress");
    for (const char *text : {"127.0.0.1", "192.168.1.100", "255.255.255.255", "0.0.0.0"}) {
        address->setText(QString::fromLatin1(text));
        EXPECT_TRUE(address->hasAcceptableInput()) << text;
    }
    for (const char *text : {"256.0.0.1", "1.2.3", "1.2.3.4.5", "a.b.c.d", "1..2.3", ""}) {
        address->setText(QString::fromLatin1(text));
        EXPECT_FALSE(address->hasAcceptableInput()) << text;
    }
    // An incomplete address is not tried.
    address->setText(QStringLiteral("127.0.0"));
    QTest::mouseClick(control<QPushButton>("btnConnect"), Qt::LeftButton);
    EXPECT_EQ(messenger.texts(), QStringList{QStringLiteral("Failed to Connect")});
    EXPECT_EQ(dialog->session().phase(), ConnectionPhase::Disconnected);
}

TEST_F(DialogTest, ShowsTheModuleOfTheSelectedSlotWhileConnected)
{
    sim.station().moduleId[5] = 0;      // an empty slot
    sim.station().moduleId[6] = 0x0040; // a module the tool does not know
    control<QComboBox>("cboSlot")->setCurrentIndex(2);
    ASSERT_TRUE(clickConnect());
    EXPECT_EQ(moduleText(), QStringLiteral("Q-5330A1"));
    EXPECT_EQ(enabledStates(), (QList<bool>{false, true, true, true, true}));

    EXPECT_EQ(afterSlotChange(0), QStringLiteral("Q-5120"));
    EXPECT_EQ(afterSlotChange(5), QStringLiteral("Null"));
    EXPECT_EQ(afterSlotChange(6), QStringLiteral("Not supportted"));

    QTest::mouseClick(control<QPushButton>("btnDisconnect"), Qt::LeftButton);
    EXPECT_EQ(moduleText(), QString());
    EXPECT_EQ(enabledStates(), (QList<bool>{true, false, false, false, true}));
}

TEST_F(DialogTest, ControllerThatIsNotThereGivesFailedToConnect)
{
    sim.stop();
    QSignalSpy done(&dialog->session(), &UpgradeSession::connectFinished);
    QTest::mouseClick(control<QPushButton>("btnConnect"), Qt::LeftButton);
    ASSERT_TRUE(done.wait(8000));
    EXPECT_FALSE(done.first().first().toBool());
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_EQ(messenger.messages[0].first, QStringLiteral("Ondrix-40_IO_FW_upgrade_tool"));
    EXPECT_EQ(messenger.messages[0].second, QStringLiteral("Failed to Connect"));
    EXPECT_EQ(enabledStates(), (QList<bool>{true, false, false, false, true}));
}

// Exit closes the window, connected or not, and nothing holds the program
// open afterwards: the quit that follows asks every window to close, and a
// window that refuses keeps the program running.
TEST_F(DialogTest, ExitClosesTheWindowAndTheConnection)
{
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected" : "disconnected");
        auto window = std::make_unique<UpgradeDialog>(messenger);
        window->setAddress(QStringLiteral("127.0.0.1"));
        window->setModbusPort(sim.modbusPort());
        window->show();
        if (connected) {
            QSignalSpy done(&window->session(), &UpgradeSession::connectFinished);
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnConnect")), Qt::LeftButton);
            ASSERT_TRUE(done.wait(5000));
            ASSERT_TRUE(done.first().first().toBool());
        }
        QSignalSpy closed(window.get(), &UpgradeDialog::closed);
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnExit")), Qt::LeftButton);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->session().phase(), ConnectionPhase::Disconnected);

        QCloseEvent quitting;
        QApplication::sendEvent(window.get(), &quitting);
        EXPECT_TRUE(quitting.isAccepted()) << "the window refuses the program's quit";
        EXPECT_FALSE(window->isVisible());
    }
    EXPECT_TRUE(messenger.messages.isEmpty());
}

// Nothing done to the program's windows ends an upgrade half-way: during the
// wait for the bootloader, the block transfer and the wait for the finish,
// every window of the program is closed as the window manager closes it
// (Alt+F4), gets Escape, and the program is asked to quit. The waits and the
// transfer go on, the progress window only hides, and the upgrade ends with
// its message; only then does the window close.
TEST_F(DialogTest, EscapeAndClosingEveryWindowDuringTheUpgradeNeitherEndNorSilenceIt)
{
    control<QComboBox>("cboSlot")->setCurrentIndex(2);
    ASSERT_TRUE(clickConnect());
    const QByteArray image = sampleImage(1000);
    const QString path = firmwareFile(kSlot2Id, image);
    messenger.files.push_back(path);
    QSignalSpy closed(dialog.get(), &UpgradeDialog::closed);
    QSignalSpy ended(&dialog->session(), &UpgradeSession::attemptFinished);
    QSignalSpy blocks(&dialog->session().sequence(), &UpgradeSequence::blockSent);

    const auto closeEveryWindow = [&](const char *when) {
        SCOPED_TRACE(when);
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                windows << w;
        ASSERT_GE(windows.size(), 2) << "the upgrade window and the wait or progress window";
        for (const QPointer<QWidget> &w : windows)
            if (w)
                w->close();
        for (const QPointer<QWidget> &w : windows)
            if (w && w->isVisible())
                QTest::keyClick(w, Qt::Key_Escape);
        QTest::mouseClick(control<QPushButton>("btnExit"), Qt::LeftButton);
        QCloseEvent quitting;
        QApplication::sendEvent(dialog.get(), &quitting);
        EXPECT_FALSE(quitting.isAccepted()) << "the program's quit ended the upgrade";
        EXPECT_EQ(closed.count(), 0);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->session().isUpgrading());
        EXPECT_EQ(dialog->session().phase(), ConnectionPhase::Connected);
        EXPECT_TRUE(messenger.messages.isEmpty());
        // Disconnect, Browse and Exit stay disabled for the whole upgrade.
        EXPECT_EQ(enabledStates(), (QList<bool>{false, false, true, false, false}));
    };
    const auto waitWindowShowing = [&](const QString &text) {
        return QTest::qWaitFor(
            [&] {
                WaitDialog *wait = dialog->feedback().waitDialog();
                return wait && wait->isVisible() && wait->text() == text;
            },
            10000);
    };

    QTest::mouseClick(control<QPushButton>("btnBrowse"), Qt::LeftButton);
    ASSERT_TRUE(waitWindowShowing(QStringLiteral("Waiting for switching to bootloader.")));
    closeEveryWindow("waiting for the bootloader");
    ASSERT_TRUE(dialog->feedback().waitDialog());

    ASSERT_TRUE(blocks.wait(10000));
    QPointer<CProgressWnd> progress = dialog->feedback().progressWindow();
    ASSERT_TRUE(progress);
    EXPECT_EQ(
        progress->text(),
        QStringLiteral(
            "Start upgrading firmware...\n\n(Do not remove module or power while upgrading firmware!)"));
    closeEveryWindow("during the transfer");
    ASSERT_TRUE(progress) << "the progress window was destroyed";
    // The next block shows the hidden progress window again.
    ASSERT_TRUE(blocks.wait(5000));
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isVisible());

    ASSERT_TRUE(waitWindowShowing(QStringLiteral("Waiting for finish firmware update.")));
    closeEveryWindow("waiting for the finish");

    ASSERT_TRUE(ended.count() > 0 || ended.wait(20000));
    EXPECT_TRUE(ended.first().first().toBool());
    EXPECT_EQ(messenger.texts(), QStringList{QStringLiteral("Upgrade firmware success.")});
    EXPECT_EQ(unscramble(sim.receivedFirmware(2), testKey()), image);
    EXPECT_EQ(sim.station().node.NMTState[2], 32);
    EXPECT_FALSE(progress);
    EXPECT_EQ(closed.count(), 0);

    // The upgrade is over: the window closes now.
    dialog->close();
    EXPECT_EQ(closed.count(), 1);
}

// The progress window does not take the focus, so Escape pressed during the
// transfer reaches the main window: it hides the progress window and the
// transfer goes on. Outside the transfer Escape closes the window.
TEST_F(DialogTest, EscapeDuringTheTransferOnlyHidesTheProgressWindow)
{
    sim.station().node.NMTState[2] = 8;
    control<QComboBox>("cboSlot")->setCurrentIndex(2);
    ASSERT_TRUE(clickConnect());
    messenger.files.push_back(firmwareFile(kSlot2Id, sampleImage(1000)));
    QSignalSpy blocks(&dialog->session().sequence(), &UpgradeSequence::blockSent);
    QTest::mouseClick(control<QPushButton>("btnBrowse"), Qt::LeftButton);
    ASSERT_TRUE(blocks.wait(5000));
    QPointer<CProgressWnd> progress = dialog->feedback().progressWindow();
    ASSERT_TRUE(progress);

    QSignalSpy closed(dialog.get(), &UpgradeDialog::closed);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->session().isUpgrading());
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isCancelled());
    EXPECT_TRUE(progress->isHidden());

    // The step of the block under way shows it again; the next block goes out.
    ASSERT_TRUE(blocks.wait(5000));
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(messenger.messages.isEmpty());

    // The upgrade ends with its message before the window can close.
    QSignalSpy ended(&dialog->session(), &UpgradeSession::attemptFinished);
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(messenger.texts(), QStringList{QStringLiteral("Upgrade firmware success.")});
    dialog->close();
    ASSERT_EQ(closed.count(), 1);

    // Disconnected, Escape closes the window as before.
    auto other = std::make_unique<UpgradeDialog>(messenger);
    other->show();
    QSignalSpy otherClosed(other.get(), &UpgradeDialog::closed);
    QTest::keyClick(other.get(), Qt::Key_Escape);
    EXPECT_EQ(otherClosed.count(), 1);
}

} // namespace
