/*
 * Checks two start-up windows. The splash window must end exactly once, whether by a key press, a
 * click on its image or its own timer, and must then hide. The about box must show fixed title,
 * version and date texts, and show the node's MCU and library versions as read-only hundredths
 * with a trailing v.
 */
#include "shell/about_box.h"
#include "shell/splash_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace ondrix;

TEST(SplashWindow, EndsOnKeyClickOrAfterItsTimer)
{
    enum class How { Key, Click, Timer };
    // Each way of ending runs on a fresh window, so one case's finished state cannot carry into
    // the next.
    for (How how : {How::Key, How::Click, How::Timer}) {
        SplashWindow splash;
        QSignalSpy finished(&splash, &SplashWindow::finished);
        splash.show();
        if (how == How::Key)
            QTest::keyClick(&splash, Qt::Key_Space);
        else if (how == How::Click)
            QTest::mouseClick(splash.findChild<QLabel *>(QStringLiteral("imgSplash")), Qt::LeftButton);
        // Only the timer case waits, and the five-second wait bounds it; after a key or click the
        // signal must already have fired, so the count is checked without waiting.
        if (how == How::Timer) {
            EXPECT_EQ(finished.count(), 0);
            ASSERT_TRUE(finished.wait(5000));
        }
        EXPECT_EQ(finished.count(), 1);
        EXPECT_TRUE(splash.isFinished());
        EXPECT_FALSE(splash.isVisible());
        // A later key does not announce the end twice.
        QTest::keyClick(&splash, Qt::Key_A);
        EXPECT_EQ(finished.count(), 1);
    }
}

TEST(AboutBox, ShowsVersionsOfNodeZero)
{
    struct Case {
        int16_t mcu;
        int16_t lib;
        const char *mcuText;
        const char *libText;
    };
    // Versions are stored as hundredths: 300 reads 3.00v and 105 reads 1.05v, and zero still shows
    // two decimals.
    const Case cases[] = {{0, 0, "0.00v", "0.00v"}, {300, 105, "3.00v", "1.05v"}};
    for (const Case &c : cases) {
        NodeConfig node;
        node.MCUVersion = c.mcu;
        node.MCULibVersion = c.lib;
        AboutBox about(node);
        EXPECT_EQ(about.windowTitle(), "Ondrix-40 Utility");
        EXPECT_EQ(about.findChild<QLabel *>("lbVersion")->text(), "Version:  3.2.3   ");
        auto *mcu = about.findChild<QLineEdit *>("txtModbusLib");
        auto *lib = about.findChild<QLineEdit *>("txtIOLibVersion");
        EXPECT_EQ(mcu->text(), c.mcuText);
        EXPECT_EQ(lib->text(), c.libText);
        EXPECT_TRUE(mcu->isReadOnly());
        EXPECT_TRUE(lib->isReadOnly());
        EXPECT_EQ(about.findChild<QLabel *>("labAPPDate")->text(), "  2014/04/22");
        EXPECT_EQ(about.findChild<QLabel *>("labModbusLib")->text(), "MCU FW:");
        EXPECT_EQ(about.findChild<QLabel *>("labIOLibVersion")->text(), "I/O Scan Lib:");
    }
}
