// A settings file as anyone may hand it to Load or to download: the INI
// reader, the settings reader, the check that tells settings files from other
// files, and the writer on what was read. Writing what was read and reading it
// again must give the same file: nothing a file holds may make the writer
// produce a file that reads back differently. The "Comment_" lines are left
// out of that comparison: they are never read, and they name the code held in
// memory, which a file may give beyond the two hexadecimal digits written
// ("0850" reads as 0x850 and is written as "50").
#include "settings/ini_document.h"
#include "settings/settings_file.h"
#include "settings/settings_file_check.h"

#include <cstdint>
#include <cstdlib>

using namespace ondrix;

namespace {

QByteArray withoutComments(const QByteArray &file)
{
    QByteArray kept;
    for (const QByteArray &line : file.split('\n'))
        if (!line.startsWith("Comment_"))
            kept += line + '\n';
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const IniDocument doc =
        IniDocument::fromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    (void)isSettingsDocument(doc);
    NodeConfig config;
    readSettingsDocument(doc, config);
    const QByteArray written = settingsDocumentOf(config).toBytes();

    NodeConfig again;
    readSettingsDocument(IniDocument::fromBytes(written), again);
    if (withoutComments(settingsDocumentOf(again).toBytes()) != withoutComments(written))
        std::abort();
    return 0;
}
