/*
 * Writes each message's text, without its caption, as one line on stdout, flushed at once.
 */
#include "fwupgrade/stdout_messenger.h"

#include <cstdio>

namespace ondrix::fw
{

void StdoutMessenger::message(const QString &, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace ondrix::fw
