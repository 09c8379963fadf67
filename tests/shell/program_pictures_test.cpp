/*
 * Checks where program pictures are looked up, using a temporary prefix laid out like an
 * installation. Pictures are copied from the source tree into the bin folder or the installed data
 * folder. The tests then check which path findProgramPicture returns and when loadProgramPicture
 * falls back to the placeholder. They also check what missingProgramPicturesText reports as
 * pictures are added one by one.
 */
#include "shell/program_pictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

// An installed layout: PREFIX/bin holds the program, PREFIX/share/ondrix40/pictures its pictures.
class ProgramPicturesTest : public ::testing::Test
{
protected:
    // Each test gets a fresh, empty prefix with both folders, and a failed assertion here stops
    // the test before it runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        ASSERT_TRUE(QDir(m_prefix.path()).mkpath(QStringLiteral("bin")));
        ASSERT_TRUE(QDir(m_prefix.path()).mkpath(QStringLiteral("share/ondrix40/pictures")));
    }
    QString bin() const { return m_prefix.filePath(QStringLiteral("bin")); }
    QString installed() const { return m_prefix.filePath(QStringLiteral("share/ondrix40/pictures")); }
    // Copies the real picture from the source tree under its own name, so the loaded image differs
    // from the placeholder.
    static void copyPicture(const char *name, const QString &folder)
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(ONDRIX_SOURCE_DIR "/src/app/pictures/") + QLatin1String(name),
                                QDir(folder).filePath(QLatin1String(name))));
    }

    QTemporaryDir m_prefix;
};

TEST_F(ProgramPicturesTest, PicturesAreFoundBesideTheProgramFirstThenInTheInstalledDataFolder)
{
    copyPicture(kModuleFrontPicture, installed());
    copyPicture(kModuleMcuPicture, installed());
    // The MCU picture sits in both folders, so the expected bin path shows that the folder beside
    // the program is searched first.
    copyPicture(kModuleMcuPicture, bin());

    EXPECT_EQ(findProgramPicture(bin(), QLatin1String(kModuleFrontPicture)),
              QDir(installed()).filePath(QLatin1String(kModuleFrontPicture)));
    EXPECT_EQ(findProgramPicture(bin(), QLatin1String(kModuleMcuPicture)),
              QDir(bin()).filePath(QLatin1String(kModuleMcuPicture)));
    // The power picture is copied nowhere, so the lookup returns an empty string.
    EXPECT_EQ(findProgramPicture(bin(), QLatin1String(kModulePowerPicture)), QString());

    const QPixmap front = loadProgramPicture(bin(), QLatin1String(kModuleFrontPicture));
    EXPECT_NE(front.toImage(), placeholderPicture().toImage());
    EXPECT_EQ(loadProgramPicture(bin(), QLatin1String(kModulePowerPicture)).toImage(),
              placeholderPicture().toImage());
}

TEST_F(ProgramPicturesTest, MissingPicturesAreNamedWithTheFoldersLookedIn)
{
    // With no pictures copied, the power picture must be named as missing.
    EXPECT_TRUE(missingProgramPicturesText(bin()).contains(QLatin1String(kModulePowerPicture)));

    for (const char *name : {kModuleFrontPicture, kModuleMcuPicture})
        copyPicture(name, installed());
    const QString text = missingProgramPicturesText(bin());
    EXPECT_TRUE(text.contains(QLatin1String(kModulePowerPicture))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String(kModuleFrontPicture))) << text.toStdString();
    // The folder is compared in cleaned form, as it appears in the text.
    EXPECT_TRUE(text.contains(QDir::cleanPath(installed()))) << text.toStdString();

    copyPicture(kModulePowerPicture, installed());
    // Once all three pictures exist, the text is empty.
    EXPECT_EQ(missingProgramPicturesText(bin()), QString());
}

} // namespace
} // namespace ondrix
