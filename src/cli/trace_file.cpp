/*
 * Appends trace lines to a file through a POSIX descriptor, in batches. record() and write()
 * format a line and hand it to append(), which collects it in m_pending. append() either flushes
 * at once past kMaxPendingBytes or starts the single-shot timer. flush() writes the whole buffer,
 * retrying on EINTR, and close() flushes before closing the descriptor. Open failures go to
 * m_openError; write and close failures go to m_writeError, where only the first is kept.
 */
#include "cli/trace_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrix
{

namespace
{

QString notRegular(mode_t mode)
{
    const char *kind = S_ISDIR(mode)                   ? "a folder"
                       : S_ISFIFO(mode)                ? "a FIFO"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                ? "a socket"
                                                       : "a special file";
    return QStringLiteral("it is %1, not a regular file").arg(QLatin1String(kind));
}

} // namespace

TraceFile::TraceFile(QObject *parent) : QObject(parent)
{
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &TraceFile::flush);
}

TraceFile::~TraceFile()
{
    close();
}

bool TraceFile::open(const QString &path)
{
    if (path.isEmpty())
        return true;
    const QByteArray name = QFile::encodeName(path);
    struct stat status {
    };
    // An existing path that is not a regular file is refused before opening; a missing path passes
    // this check and is created below.
    if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        m_openError = notRegular(status.st_mode);
        return false;
    }
    // Opened without waiting: a FIFO put there since the check must not
    // hold the program before it has even connected.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_openError = qt_error_string(errno);
        return false;
    }
    // Checked again on the opened descriptor, since what the path names could have changed between
    // stat and open.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        m_openError = notRegular(status.st_mode);
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    m_fd = fd;
    return true;
}

void TraceFile::record(const TraceRecord &r)
{
    if (isOpen())
        append(formatTraceLine(r));
}

void TraceFile::write(const TrafficEntry &entry)
{
    if (isOpen())
        append(formatTrafficLine(entry));
}

void TraceFile::append(const QString &line)
{
    m_pending += line.toUtf8();
    m_pending += '\n';
    // Example: once 1 MiB is pending, the buffer is written at once. Below that, the first line
    // after a flush arms the 250 ms timer, and later lines wait for it.
    if (m_pending.size() >= kMaxPendingBytes)
        flush();
    else if (!m_flushTimer.isActive())
        m_flushTimer.start(kFlushIntervalMs);
}

void TraceFile::flush()
{
    m_flushTimer.stop();
    if (m_pending.isEmpty() || !isOpen())
        return;
    const char *data = m_pending.constData();
    qsizetype left = m_pending.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // The first error is the one to tell; later lines are dropped.
            if (m_writeError.isEmpty())
                m_writeError = qt_error_string(written < 0 ? errno : EIO);
            break;
        }
        data += written;
        left -= written;
    }
    // The buffer is cleared even after a failed write, so memory stays bounded and the unwritten
    // lines are lost.
    m_pending.clear();
}

void TraceFile::close()
{
    flush();
    if (!isOpen())
        return;
    // Some file systems report a failed write only when the file is closed.
    if (::close(m_fd) != 0 && m_writeError.isEmpty())
        m_writeError = qt_error_string(errno);
    m_fd = -1;
}

} // namespace ondrix
