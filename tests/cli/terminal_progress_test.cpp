#include "cli/terminal_progress.h"

#include <QTextStream>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace ondrix;

namespace
{

struct CloseFile {
    void operator()(FILE *file) const { std::fclose(file); }
};

// A TerminalProgress writing into a temporary file instead of stderr. The
// progress is destroyed first: it erases a line still shown into the file.
class ProgressOnFile
{
public:
    explicit ProgressOnFile(bool terminal)
        : m_owned(std::tmpfile()), m_file(m_owned.get()), progress(m_file, terminal)
    {
    }

    QByteArray written()
    {
        std::fflush(m_file);
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[256];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            bytes.append(buffer, qsizetype(n));
        std::fseek(m_file, 0, SEEK_END);
        return bytes;
    }

private:
    std::unique_ptr<FILE, CloseFile> m_owned;
    FILE *m_file;

public:
    TerminalProgress progress;
};

// What the status texts and the progress of a short run write, as the
// session writes them: whole lines through a text stream.
void shortRun(TerminalProgress &progress)
{
    QTextStream err(&progress);
    err << "Connect with Ondrix-40 OK!\n";
    err.flush();
    progress.showProgress(QStringLiteral("Upload"), 0, 4);
    progress.showProgress(QStringLiteral("Upload"), 1, 4);
    err << "Read MCU name OK!\n";
    err.flush();
    progress.showProgress(QStringLiteral("Upload"), 4, 4);
    progress.endProgress();
    err << "done\n";
    err.flush();
}

TEST(TerminalProgress, LineStaysBelowTheTextsOnATerminal)
{
    ProgressOnFile out(true);
    shortRun(out.progress);
    const QByteArray erase = "\r\033[K";
    const QByteArray expected =
        "Connect with Ondrix-40 OK!\n" + erase + "Upload  [........................]  0 of 4 steps" + erase +
        "Upload  [######..................]  1 of 4 steps" + erase + "Read MCU name OK!\n" + erase +
        "Upload  [######..................]  1 of 4 steps" + erase +
        "Upload  [########################]  4 of 4 steps" + erase + "done\n";
    EXPECT_EQ(out.written(), expected);
}

TEST(TerminalProgress, NothingButTheTextsElsewhere)
{
    ProgressOnFile out(false);
    shortRun(out.progress);
    EXPECT_EQ(out.written(), QByteArray("Connect with Ondrix-40 OK!\nRead MCU name OK!\ndone\n"));
}

// A text without its line end keeps the line: the progress waits for it.
TEST(TerminalProgress, UnfinishedTextIsNotOverdrawn)
{
    ProgressOnFile out(true);
    out.progress.showProgress(QStringLiteral("Download"), 2, 8);
    out.progress.write("half ");
    out.progress.showProgress(QStringLiteral("Download"), 3, 8);
    out.progress.write("line\n");
    const QByteArray erase = "\r\033[K";
    EXPECT_EQ(out.written(), erase + "Download  [######..................]  2 of 8 steps" + erase +
                                 "half line\n" + erase +
                                 "Download  [#########...............]  3 of 8 steps");
}

TEST(TerminalProgress, BarOfAnEmptyOrOverfullCount)
{
    EXPECT_EQ(TerminalProgress::progressText(QStringLiteral("Upload"), 0, 0),
              QStringLiteral("Upload  [........................]  0 of 0 steps"));
    EXPECT_EQ(TerminalProgress::progressText(QStringLiteral("Upload"), 9, 8),
              QStringLiteral("Upload  [########################]  9 of 8 steps"));
}

} // namespace
