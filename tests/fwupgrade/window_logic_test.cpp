/*
 * Checks, without showing any main window, three pieces of the upgrade tool's window logic: the
 * text shown for a module identifier, which controls are enabled for a connection phase and
 * transfer flag, and how the firmware file dialog is set up. Each test compares what a function
 * returns, or the dialog's properties, with a table of expected values.
 */
#include "fwupgrade/control_states.h"
#include "fwupgrade/module_id_table.h"
#include "fwupgrade/qt_messenger.h"

#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace ondrix::fw;

namespace
{

// Any identifier outside the table gives the same unsupported text, and 0 alone gives Null. This
// holds even for 0x4800, which has the bytes of 0x0048 swapped, so byte order matters in the
// lookup.
TEST(ModuleDisplay, NamesKnownModulesOnly)
{
    struct Case {
        uint16_t id;
        const char *text;
    };
    const Case cases[] = {
        {0x0000, "Null"},           {0x0001, "Q-5120"},         {0x0010, "Q-5121"},
        {0x0020, "Q-5310"},         {0x0048, "Q-5330A1"},       {0x004A, "Q-5330AH"},
        {0x0031, "Q-5350"},         {0x0083, "Q-5420AU"},       {0x0084, "Q-5420AH"},
        {0x0040, "Not supportted"}, {0xFFFF, "Not supportted"}, {0x4800, "Not supportted"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(moduleDisplayText(c.id), QString::fromLatin1(c.text)) << std::hex << c.id;
}

TEST(ControlStates, FollowConnectionAndTransfer)
{
    struct Case {
        const char *name;
        ConnectionPhase phase;
        bool transfer;
        ControlStates expected; // address, connect, disconnect, group, browse, exit
    };
    // The last two rows differ only in the transfer flag. With it set, Connect, Disconnect, Browse
    // and Exit are all off while the address and the group stay on.
    const Case cases[] = {
        {"disconnected", ConnectionPhase::Disconnected, false, {true, true, false, false, false, true}},
        {"connecting", ConnectionPhase::Connecting, false, {false, false, false, false, false, true}},
        {"connected", ConnectionPhase::Connected, false, {true, false, true, true, true, true}},
        {"transferring blocks", ConnectionPhase::Connected, true, {true, false, false, true, false, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(controlStatesFor(c.phase, c.transfer), c.expected) << c.name;
}

TEST(FirmwareFileDialog, OffersFirmwareFilesWithThePatternAsFileName)
{
    const auto dialog = makeFirmwareFileDialog(nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("VELTAR Firmware(*.fw)")});
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("fw"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    // The field is found by its object name among the dialog's child widgets. The check therefore
    // depends on the dialog being built from Qt widgets rather than a native one.
    const auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(fileName->text(), QStringLiteral("*.fw"));
}

} // namespace
