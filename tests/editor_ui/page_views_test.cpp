// The page views under the offscreen platform with a scripted prompter.
#include "editor/ai_page_model.h"
#include "editor/common_iom_page_model.h"
#include "editor_ui/editor_pages.h"
#include "editor_ui/page_view.h"
#include "model/nmt_state.h"
#include "model/record_operations.h"
#include "support/recording_sink.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace ondrix::test
{
namespace
{

class PageViewTest : public ::testing::Test
{
protected:
    // Places an analog input module in ConfigReal and copies it to ConfigSetting, so each test
    // starts unedited. The default code 7 shows as "+4.0 ~ 20.0 mA", and the raw alarms -1250 and
    // 11250 show as 2.0 and 22.0.
    void placeAi(int slot, const char *model, int16_t channels, int16_t code = 7)
    {
        NodeConfig &real = station.ConfigReal;
        const auto s = size_t(slot);
        real.Module[s] = QString::fromLatin1(model);
        real.ModuleExist[s] = kTrue;
        real.NMTState[s] = NmtState::Operational;
        real.AIChannel[s] = channels;
        for (size_t ch = 0; ch < kUsedChannels; ++ch) {
            real.RangeCode[s][ch] = code;
            real.LowAlarmVal[s][ch] = -1250;
            real.HighAlarmVal[s][ch] = 11250;
        }
        SetConfig_RealToSetting(station, 0);
    }
    // The view of a page, shown in a window of its own so that it can take
    // the focus.
    PageView &show(ConfigPage page)
    {
        PageView *view = pages.view(page);
        EXPECT_NE(view, nullptr);
        // An already visible view is not shown again, so tests that reopen slots keep the same
        // window.
        if (!view->isVisible()) {
            view->resize(760, 600);
            view->show();
            QApplication::setActiveWindow(view);
            // A window must be active before its widgets can take the focus under the offscreen
            // platform.
            EXPECT_TRUE(QTest::qWaitForWindowActive(view));
        }
        return *view;
    }
    template <typename T = QWidget> T *child(PageView &view, const QString &name)
    {
        // A missing widget fails the test and returns null, so callers that dereference the result
        // must expect a crash on failure.
        T *widget = view.findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QLineEdit *box(PageView &view, const QString &name) { return child<QLineEdit>(view, name); }
    void focus(QWidget *widget)
    {
        widget->setFocus(Qt::MouseFocusReason);
        // The focus change is checked by waiting up to 2000 ms instead of assuming it has already
        // happened.
        EXPECT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }, 2000));
    }

    Station station;
    ScriptedPrompter prompter;
    RecordingSink sink;
    StationEvents events;
    // Declared after the objects it uses, so those are built before it.
    EditorPages pages{station, prompter, sink, events};
};

TEST_F(PageViewTest, AiPageControlsCarryThePageNames)
{
    placeAi(0, "Q-5330A2", 16);
    // In this layer, openSlot returns the object name of the page that was opened.
    ASSERT_EQ(pages.openSlot(0), QStringLiteral("fmeCAIConf"));
    PageView &view = show(ConfigPage::AI);
    EXPECT_EQ(view.objectName(), QStringLiteral("fmeCAIConf"));
    EXPECT_EQ(view.title(), QStringLiteral("Configuration (AI)"));
    // child() alone checks that each named control exists.
    for (const char *name : {"sstCAIConf", "lbCAIChannel_15", "cboCAIRangeCode_0", "txtCAILowAlarm_9",
                             "txtCAIHighAlarm_3", "cboCAIAlarmMode_15", "lbCAI_Range_0", "labCAILowAlarm_1",
                             "labCAIHighAlarm_0", "lblCAIAlarmMode_1", "cmdCAISetConf", "cmdCAIDefault"})
        child(view, QLatin1String(name));
    EXPECT_EQ(box(view, QStringLiteral("txtCAIHighAlarm_3"))->text(), QStringLiteral("22.0"));
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("lbCAIChannel_12"))->text(), QStringLiteral("Ch12"));
    auto *range = child<QComboBox>(view, QStringLiteral("cboCAIRangeCode_0"));
    EXPECT_EQ(range->currentText(), QStringLiteral("+4.0 ~ 20.0 mA"));
    // The range combo is shown but not editable here.
    EXPECT_FALSE(range->isEnabled());
    // The filter mode control and its label stay hidden for this module.
    EXPECT_FALSE(child(view, QStringLiteral("cboCAIFilterMode"))->isVisible());
    EXPECT_FALSE(child(view, QStringLiteral("lblCAIFilterMode"))->isVisible());
}

struct LayoutCase {
    int16_t channels;
    const char *firstTab;
    bool secondTab;
    int lastRowShown;
};

TEST_F(PageViewTest, RowsAndTabsFollowTheChannelCount)
{
    // 16 channels fill two tabs. With 8 or 5 there is one tab, and its label ends at the last
    // channel.
    const LayoutCase cases[] = {
        {16, "Ch0~Ch7", true, 15}, {8, "Ch0~Ch7", false, 7}, {5, "Ch0~Ch4", false, 4}};
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.channels);
        // The same slot is placed again for each case, and the page is refilled.
        placeAi(1, "Q-5330A2", c.channels);
        pages.openSlot(1);
        PageView &view = show(ConfigPage::AI);
        auto *tabs = child<QTabWidget>(view, QStringLiteral("sstCAIConf"));
        EXPECT_EQ(tabs->tabText(0), QLatin1String(c.firstTab));
        EXPECT_EQ(tabs->isTabVisible(1), c.secondTab);
        // The second tab keeps its label even while hidden.
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Ch8~Ch15"));
        EXPECT_EQ(tabs->currentIndex(), 0);
        // Shown within their tab (the tab not in front hides them all).
        EXPECT_EQ(!child(view, QStringLiteral("labCAIHighAlarm_1"))->isHidden(), c.secondTab);
        for (int row = 0; row < 16; ++row) {
            const bool shown = row <= c.lastRowShown;
            // Rows beyond the channel count are hidden, along with their channel labels.
            EXPECT_EQ(!child(view, QStringLiteral("txtCAILowAlarm_%1").arg(row))->isHidden(), shown) << row;
            EXPECT_EQ(!child(view, QStringLiteral("lbCAIChannel_%1").arg(row))->isHidden(), shown) << row;
        }
        if (c.secondTab)
            tabs->setCurrentIndex(1); // the next fill opens on the first tab again
    }
}

TEST_F(PageViewTest, APartnerSlotShowsItsValuesWithEverythingDisabled)
{
    placeAi(2, "Q-5330A", 8);
    placeAi(3, "Q-5330A", 8);
    // Only ConfigSetting marks the pair, because placeAi copied ConfigReal before this line.
    station.ConfigSetting.RedundancyToSlot[2] = 1;
    pages.openSlot(3);
    PageView &view = show(ConfigPage::AI);
    for (int row = 0; row < 8; ++row)
        for (const char *name :
             {"lbCAIChannel_%1", "txtCAILowAlarm_%1", "txtCAIHighAlarm_%1", "cboCAIAlarmMode_%1"})
            EXPECT_FALSE(child(view, QString::fromLatin1(name).arg(row))->isEnabled()) << name << row;
    EXPECT_FALSE(child(view, QStringLiteral("cmdCAISetConf"))->isEnabled());
    EXPECT_FALSE(child(view, QStringLiteral("cmdCAIDefault"))->isEnabled());
    // A disabled box still shows its value: -1250 reads as 2.0.
    EXPECT_EQ(box(view, QStringLiteral("txtCAILowAlarm_0"))->text(), QStringLiteral("2.0"));

    // Reopening the even slot in the same view enables the controls again.
    pages.openSlot(2);
    EXPECT_TRUE(child(view, QStringLiteral("cmdCAISetConf"))->isEnabled());
    EXPECT_TRUE(child(view, QStringLiteral("txtCAILowAlarm_0"))->isEnabled());
}

TEST_F(PageViewTest, TypedLettersAreDroppedAndAPastedTextIsCaughtOnLeaving)
{
    placeAi(0, "Q-5330A", 8);
    pages.openSlot(0);
    PageView &view = show(ConfigPage::AI);
    QLineEdit *low = box(view, QStringLiteral("txtCAILowAlarm_1"));
    focus(low);
    low->clear();
    // The key filter drops the letters and the plus sign, so "3a+b.5" leaves "3.5".
    QTest::keyClicks(low, QStringLiteral("3a+b.5"));
    EXPECT_EQ(low->text(), QStringLiteral("3.5"));

    QApplication::clipboard()->setText(QStringLiteral("abc"));
    low->selectAll();
    // A paste gets past the key filter, so the bad text is caught only when the box is left.
    low->paste();
    EXPECT_EQ(low->text(), QStringLiteral("abc"));
    focus(box(view, QStringLiteral("txtCAILowAlarm_2")));
    // Leaving restores the stored 2.0 and raises a single message.
    EXPECT_EQ(low->text(), QStringLiteral("2.0"));
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].title, QStringLiteral("Detail Set Error"));
    EXPECT_EQ(prompter.records[0].text,
              QStringLiteral("\"abc\" is not a number. IOM 0 Alarm Val. Range: 2mA ~ 22mA"));
    EXPECT_EQ(prompter.records[0].icon, PromptIcon::Critical);
}

TEST_F(PageViewTest, EnterMovesDownTheColumnAndFromTheLastRowToTheFirst)
{
    placeAi(0, "Q-5330A", 5);
    pages.openSlot(0);
    PageView &view = show(ConfigPage::AI);
    QLineEdit *row3 = box(view, QStringLiteral("txtCAIHighAlarm_3"));
    focus(row3);
    // Return moves down one row in the same column.
    QTest::keyClick(row3, Qt::Key_Return);
    EXPECT_TRUE(box(view, QStringLiteral("txtCAIHighAlarm_4"))->hasFocus());
    // Row 4 is the last of five channels, so Enter wraps to row 0.
    QTest::keyClick(box(view, QStringLiteral("txtCAIHighAlarm_4")), Qt::Key_Enter);
    EXPECT_TRUE(box(view, QStringLiteral("txtCAIHighAlarm_0"))->hasFocus());
    EXPECT_EQ(box(view, QStringLiteral("txtCAIHighAlarm_4"))->text(), QStringLiteral("22.0"));
    EXPECT_TRUE(prompter.records.isEmpty());
}

// A prompter whose box, like a modal one, lets the focus come back to the
// box that was checked and leave it again while the message is open.
class FocusBouncingPrompter : public ScriptedPrompter
{
public:
    QWidget *checked = nullptr;
    QWidget *elsewhere = nullptr;
    PromptAnswer message(const QString &title, const QString &text, PromptIcon icon,
                         PromptButtons buttons) override
    {
        // Records the message first, then moves the focus back to the checked box and away again
        // while the message would still be open.
        const PromptAnswer answer = ScriptedPrompter::message(title, text, icon, buttons);
        if (checked && elsewhere) {
            checked->setFocus(Qt::OtherFocusReason);
            elsewhere->setFocus(Qt::OtherFocusReason);
        }
        return answer;
    }
};

TEST_F(PageViewTest, OneBadEntryGivesExactlyOneBox)
{
    FocusBouncingPrompter bouncing;
    EditorPages own(station, bouncing, sink, events);
    placeAi(0, "Q-5330A", 8);
    own.openSlot(0);
    PageView &view = *own.view(ConfigPage::AI);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));

    QLineEdit *low = box(view, QStringLiteral("txtCAILowAlarm_0"));
    QLineEdit *next = box(view, QStringLiteral("txtCAILowAlarm_1"));
    bouncing.checked = low;
    bouncing.elsewhere = next;
    focus(low);
    low->selectAll();
    // 30 lies above the 22 mA limit.
    QTest::keyClicks(low, QStringLiteral("30"));
    next->setFocus(Qt::TabFocusReason);
    // Despite the focus bouncing back and forth, the bad entry gives exactly one message.
    EXPECT_EQ(bouncing.messageTexts(), QStringList{QStringLiteral("IOM 0 Alarm Val. Range: 2mA ~ 22mA")});
    EXPECT_EQ(low->text(), QStringLiteral("2.0"));
    EXPECT_TRUE(next->hasFocus());

    // The window losing the focus is no finished entry.
    focus(low);
    low->selectAll();
    QTest::keyClicks(low, QStringLiteral("40"));
    // A focus-out for window deactivation is sent straight to the box; it is no finished entry, so
    // no check runs and the text stays "40".
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(low, &deactivated);
    EXPECT_EQ(bouncing.records.size(), 1);
    EXPECT_EQ(low->text(), QStringLiteral("40"));
}

TEST_F(PageViewTest, SetAndDefaultButtons)
{
    placeAi(0, "Q-5330A", 8);
    pages.openSlot(0);
    PageView &view = show(ConfigPage::AI);
    QLineEdit *high = box(view, QStringLiteral("txtCAIHighAlarm_2"));
    focus(high);
    high->selectAll();
    // 21.5 is stored as 10938. From -1250 at 2.0 to 11250 at 22.0 there are 625 counts per unit,
    // so 11250 − 312.5 = 10937.5, which rounds to 10938.
    QTest::keyClicks(high, QStringLiteral("21.5"));
    QTest::mouseClick(child<QPushButton>(view, QStringLiteral("cmdCAISetConf")), Qt::LeftButton);
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[0][2], 10938);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kTrue);

    QTest::mouseClick(child<QPushButton>(view, QStringLiteral("cmdCAIDefault")), Qt::LeftButton);
    // Default rewrites the box but leaves ConfigSetting alone.
    EXPECT_EQ(high->text(), QStringLiteral("22.0"));
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[0][2], 10938) << "Default stores nothing";
}

TEST_F(PageViewTest, CommonPageRowsAndTheirRules)
{
    placeAi(4, "Q-5330A", 8);
    placeAi(5, "Q-5330A", 8);
    placeAi(6, "Q-5330A", 8);
    ASSERT_EQ(pages.openCommonPage(), QStringLiteral("fmeIOMPoolConf"));
    PageView &view = show(ConfigPage::CommonIom);
    EXPECT_EQ(view.title(), QStringLiteral("Common IOM Configuration"));
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("lbSolt_7"))->text(), QStringLiteral("IOM_7"));
    // Slots 0 and 7 hold no module, so their rows are disabled.
    EXPECT_FALSE(child(view, QStringLiteral("CobRedundancyMode_0"))->isEnabled());
    EXPECT_FALSE(child(view, QStringLiteral("CobBreakLineFunc_7"))->isEnabled());
    auto *five = child<QComboBox>(view, QStringLiteral("CobRedundancyMode_5"));
    ASSERT_TRUE(five->isEnabled());
    // setCurrentIndex does not emit activated, so the test emits it to stand for the user's pick.
    five->setCurrentIndex(1);
    emit five->activated(1);
    // Choosing Duplex on odd slot 5 also sets its even partner, slot 4.
    EXPECT_EQ(child<QComboBox>(view, QStringLiteral("CobRedundancyMode_4"))->currentText(),
              QStringLiteral("Duplex"));

    auto *six = child<QComboBox>(view, QStringLiteral("CobRedundancyMode_6"));
    six->setCurrentIndex(1);
    emit six->activated(1);
    // Slot 6's partner, slot 7, is empty, so the pick gives a warning and falls back to Single.
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].title, QStringLiteral("IOM Setting Warning"));
    EXPECT_EQ(prompter.records[0].text, QStringLiteral("Duplex IOM6 & IOM7 not match!!!"));
    EXPECT_EQ(prompter.records[0].icon, PromptIcon::Information);
    EXPECT_EQ(six->currentText(), QStringLiteral("Single"));

    // The button stores the pair: slot 5's redundancy is set and even slot 4 is marked for
    // download.
    QTest::mouseClick(child<QPushButton>(view, QStringLiteral("Command4")), Qt::LeftButton);
    EXPECT_EQ(station.ConfigSetting.RedundancyToSlot[5], 1);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[4], kTrue);
}

TEST_F(PageViewTest, AnEmptySlotShowsTheEmptyPage)
{
    // Slot 3 has no module, so the empty page opens.
    EXPECT_EQ(pages.openSlot(3), QStringLiteral("fmeNoModule"));
}

} // namespace
} // namespace ondrix::test
