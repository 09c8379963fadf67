/*
 * Turns SIGTERM and SIGINT into Qt signals with a self-pipe. The constructor makes one socket
 * pair, stored globally, and installs a handler that writes the signal's number as one byte. A
 * socket notifier on the reading end calls readPipe from the event loop, which emits received for
 * each byte. The global pipe allows one active instance; its destructor restores the saved
 * handlers and closes both ends.
 */
#include "fwupgrade/stop_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ondrix::fw
{

namespace
{

constexpr int kSignals[] = {SIGTERM, SIGINT};

int g_pipe[2] = {-1, -1};
struct sigaction g_previous[2];

void onSignal(int signalNumber)
{
    // errno is saved and restored because write may change it under the interrupted code.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    // Nothing else is safe here; a full pipe drops the byte, and the stop
    // already asked for stands.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    // A second instance while the pipe exists stays inactive, without a notifier.
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
        return;
    // Non-blocking ends, so the handler never waits on a full pipe and readPipe never waits on an
    // empty one.
    for (int fd : g_pipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPipe);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

QString StopSignals::signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    default:
        return QStringLiteral("signal %1").arg(signalNumber);
    }
}

void StopSignals::readPipe()
{
    char bytes[16];
    // At most 16 bytes per activation; any more keep the notifier firing. A read of 0 or -1 emits
    // nothing.
    const ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
    // Through uchar so a byte above 127 does not become a negative number.
    for (ssize_t i = 0; i < n; ++i)
        emit received(int(uchar(bytes[i])));
}

} // namespace ondrix::fw
