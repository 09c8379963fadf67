// The controls a page's descriptors ask for, on a page made up for the test.
#include "editor/field_bindings.h"
#include "editor_ui/page_controls.h"
#include "support/recording_sink.h"
#include "support/scripted_prompter.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace ondrix::test
{
namespace
{

// A page with a check box per channel (bit of AlarmMode) and a group of
// options for the module (CJCSetting as the item index).
class CheckAndOptionsPage : public PageModel
{
public:
    // The page is built from the two descriptors of fields() and reuses the DO page id.
    explicit CheckAndOptionsPage(Services services)
        : PageModel(ConfigPage::DO, QStringLiteral("Test"), fields(), 4, services)
    {
    }

protected:
    // Empty overrides: the test needs neither defaults nor page texts.
    void applyDefaults() override {}
    PageTexts texts() const override { return {}; }
    int channelCount() const override { return 4; }

private:
    static std::vector<FieldDescriptor> fields()
    {
        // Field 0 shows one check box per row, bound to that row's bit of the slot's AlarmMode;
        // item 0 is OFF and item 1 is ON.
        FieldDescriptor check;
        check.controlName = QStringLiteral("chkTest");
        check.kind = ControlKind::Check;
        check.choices = {QStringLiteral("OFF"), QStringLiteral("ON")};
        bindChannelBit(check, &NodeConfig::AlarmMode);
        bindIndexChoice(check);
        // Field 1 is a single page-scoped group of three options, bound to CJCSetting as an item
        // index.
        FieldDescriptor options;
        options.controlName = QStringLiteral("OptTest");
        options.scope = FieldScope::Page;
        options.kind = ControlKind::Options;
        options.choices = {QStringLiteral("OFF"), QStringLiteral("Preset"), QStringLiteral("Hold")};
        bindSlotValue(options, &NodeConfig::CJCSetting);
        bindIndexChoice(options);
        return {check, options};
    }
};

TEST(PageControls, CheckBoxesAndOptionButtonsMirrorTheirCells)
{
    Station station;
    // Only bit 2 is set, so after filling slot 2, row 2's box is checked and row 1's is not.
    station.ConfigSetting.AlarmMode[2] = 0b0100;
    // Index 2 is "Hold", the third option.
    station.ConfigSetting.CJCSetting[2] = 2;
    ScriptedPrompter prompter;
    RecordingSink sink;
    StationEvents events;
    CheckAndOptionsPage page({station, prompter, sink, events});
    QWidget parent;
    PageControls controls(page, prompter);
    for (int row = 0; row < 4; ++row)
        controls.create(0, row, &parent);
    // The options field is created once at row 0, yet it gives one radio button per item, named _0
    // to _2, and a container named OptTest_Options.
    controls.create(1, 0, &parent);
    page.fill(2);
    // fill loads slot 2 into the page cells, and sync pushes those cells into the widgets.
    controls.sync();

    auto *check = parent.findChild<QCheckBox *>(QStringLiteral("chkTest_2"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(parent.findChild<QCheckBox *>(QStringLiteral("chkTest_1"))->isChecked());
    auto *hold = parent.findChild<QRadioButton *>(QStringLiteral("OptTest_2"));
    auto *preset = parent.findChild<QRadioButton *>(QStringLiteral("OptTest_1"));
    ASSERT_NE(hold, nullptr);
    ASSERT_NE(preset, nullptr);
    EXPECT_NE(parent.findChild<QWidget *>(QStringLiteral("OptTest_Options")), nullptr);
    EXPECT_TRUE(hold->isChecked());

    // Clicking unchecks row 2, so choice 0 (OFF); the preset click turns the page text into
    // "Preset".
    check->click();
    preset->click();
    EXPECT_EQ(page.choice(0, 2), 0);
    EXPECT_EQ(page.text(1), QStringLiteral("Preset"));

    // A value outside the items checks no option.
    station.ConfigSetting.CJCSetting[2] = 7;
    page.fill(2);
    controls.sync();
    EXPECT_FALSE(hold->isChecked() || preset->isChecked() ||
                 parent.findChild<QRadioButton *>(QStringLiteral("OptTest_0"))->isChecked());
}

} // namespace
} // namespace ondrix::test
