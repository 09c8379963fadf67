/*
 * A write-only QIODevice over a C stream that keeps one progress line at the bottom of a terminal.
 * Every write first erases the drawn line, passes the bytes through, then redraws the line unless
 * the text ended mid-line. showProgress and endProgress set or clear the line's text from the
 * sequences' signals. On a non-terminal, showProgress never sets the text, so only the written
 * bytes reach the stream.
 */
#include "cli/terminal_progress.h"

#include "transfer/download_sequence.h"
#include "transfer/upload_sequence.h"

#include <algorithm>

#ifdef Q_OS_WIN
#include <io.h>
#define ONDRIX_ISATTY _isatty
#define ONDRIX_FILENO _fileno
#else
#include <unistd.h>
#define ONDRIX_ISATTY isatty
#define ONDRIX_FILENO fileno
#endif

namespace ondrix
{

namespace
{

constexpr int kBarWidth = 24;
// Back to the start of the line and clear it.
const QByteArray kEraseLine = QByteArrayLiteral("\r\033[K");

} // namespace

TerminalProgress::TerminalProgress(FILE *stream)
    : TerminalProgress(stream, ONDRIX_ISATTY(ONDRIX_FILENO(stream)) != 0)
{
}

TerminalProgress::TerminalProgress(FILE *stream, bool isTerminal) : m_stream(stream), m_terminal(isTerminal)
{
    // Unbuffered: each QTextStream flush reaches writeData at once, so the line is erased and
    // redrawn around every text.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

TerminalProgress::~TerminalProgress()
{
    // A line still shown at exit is erased, so later output starts on a clean line.
    endProgress();
}

void TerminalProgress::follow(UploadSequence &upload, DownloadSequence &download)
{
    connect(&upload, &UploadSequence::progressChanged, this,
            [this](int done, int planned) { showProgress(QStringLiteral("Upload"), done, planned); });
    connect(&upload, &UploadSequence::finished, this, &TerminalProgress::endProgress);
    connect(&download, &DownloadSequence::progressChanged, this,
            [this](int done, int planned) { showProgress(QStringLiteral("Download"), done, planned); });
    connect(&download, &DownloadSequence::finished, this, &TerminalProgress::endProgress);
}

QString TerminalProgress::progressText(const QString &label, int done, int planned)
{
    // Example: 12 of 57 steps gives 12*24/57 = 5 filled marks. A planned count of 0 gives an empty
    // bar, and clamp keeps a done count above planned, or a negative one, inside 0..24.
    const int filled = planned > 0 ? std::clamp(done * kBarWidth / planned, 0, kBarWidth) : 0;
    return QStringLiteral("%1  [%2%3]  %4 of %5 steps")
        .arg(label, QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char('.')))
        .arg(done)
        .arg(planned);
}

void TerminalProgress::showProgress(const QString &label, int done, int planned)
{
    if (!m_terminal)
        return;
    m_text = progressText(label, done, planned);
    draw();
}

void TerminalProgress::endProgress()
{
    erase();
    m_text.clear();
}

qint64 TerminalProgress::readData(char *, qint64)
{
    return -1;
}

qint64 TerminalProgress::writeData(const char *data, qint64 size)
{
    if (size <= 0)
        return 0;
    erase();
    put(QByteArray::fromRawData(data, size));
    // A text without its line end yet keeps the line for itself.
    m_midLine = data[size - 1] != '\n';
    draw();
    return size;
}

void TerminalProgress::put(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_stream);
    std::fflush(m_stream);
}

void TerminalProgress::erase()
{
    if (!m_shown)
        return;
    put(kEraseLine);
    m_shown = false;
}

void TerminalProgress::draw()
{
    if (m_text.isEmpty() || m_midLine)
        return;
    put(kEraseLine + m_text.toUtf8());
    m_shown = true;
}

} // namespace ondrix
