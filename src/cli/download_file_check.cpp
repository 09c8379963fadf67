/*
 * Turns a settings file into the lines that refuse `download FILE`: the catalog check's problems,
 * at most twenty, a line when no slot loads, and a closing line only if any came before; empty
 * text lets the Download go.
 */
#include "cli/download_file_check.h"

#include "settings/ini_file.h"
#include "settings/settings_catalog_check.h"

#include <QStringList>

#include <algorithm>

namespace ondrix
{

namespace
{

// Enough lines to show what is wrong without burying the terminal.
constexpr qsizetype kMostProblemLines = 20;

} // namespace

QString downloadFileRefusal(const QString &path)
{
    const IniDocument doc = readIniDocument(path);
    const QStringList problems = settingsCatalogProblems(doc);
    QString text;
    for (qsizetype i = 0; i < std::min(problems.size(), kMostProblemLines); ++i)
        text += QStringLiteral("ondrix40-cli: %1: %2\n").arg(path, problems[i]);
    // With 23 problems, 20 are printed and this adds "and 3 more".
    if (problems.size() > kMostProblemLines)
        text += QStringLiteral("ondrix40-cli: %1: and %2 more\n").arg(path).arg(problems.size() - kMostProblemLines);
    if (!settingsDocumentHasSlot(doc))
        text += QStringLiteral("ondrix40-cli: %1: no slot to download\n").arg(path);
    if (!text.isEmpty())
        text += QStringLiteral("ondrix40-cli: nothing was sent\n");
    return text;
}

} // namespace ondrix
