#pragma once

#include <QIODevice>
#include <QString>

#include <cstdio>

namespace ondrix
{

class DownloadSequence;
class UploadSequence;

// The tool's stderr with a progress line for Upload and Download. On a
// terminal the line "Upload  [#####....]  12 of 57 steps" stays below the
// status texts: it is erased before any text is written and drawn again
// after each whole line. Anywhere else (a pipe, a file) every byte passes
// through unchanged and no progress is written, so scripts read the same
// texts as before.
class TerminalProgress : public QIODevice
{
    Q_OBJECT
public:
    explicit TerminalProgress(FILE *stream = stderr);
    TerminalProgress(FILE *stream, bool isTerminal);
    ~TerminalProgress() override;

    bool isTerminal() const { return m_terminal; }
    bool isSequential() const override { return true; }

    // Shows the progress of every Upload and Download the sequences run.
    void follow(UploadSequence &upload, DownloadSequence &download);

    void showProgress(const QString &label, int done, int planned);
    // Erases the line; texts written afterwards are left alone.
    void endProgress();

    // The line as drawn for a label and a count.
    static QString progressText(const QString &label, int done, int planned);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void put(const QByteArray &bytes);
    void erase();
    void draw();

    FILE *m_stream;
    bool m_terminal;
    QString m_text;         // the progress line while a sequence runs, else empty
    bool m_shown = false;   // the line is on the screen now
    bool m_midLine = false; // a text written last has no line end yet
};

} // namespace ondrix
