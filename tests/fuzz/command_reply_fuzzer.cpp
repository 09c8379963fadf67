// What a controller answers on the command channel: a sequence of arrivals,
// each under the command the Tag names (or none).
//
// Input: records of [command byte][length byte][that many reply bytes]. The
// command byte's high bit ends the reply after its piece (as the waiting
// side's time limit does); otherwise the next piece joins it.
#include "fuzz/null_prompter.h"
#include "link/command_channel.h"
#include "support/fake_link_socket.h"

#include <QCoreApplication>

#include <cstdint>

using namespace ondrix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *const kTags[] = {CommandTag::Controller, CommandTag::GetNetID, CommandTag::GetFWVer,
                                        CommandTag::SetNetID, CommandTag::Idle};
    // The reply's quiet-gap timer needs the thread's event dispatcher.
    static int argc = 1;
    static char name[] = "fuzz_command_reply";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    Station station;
    fuzz::NullPrompter prompter;
    test::FakeLinkSocket socket;
    socket.setConnected(true);
    CommandChannel channel(socket, station, prompter);
    size_t at = 0;
    while (at + 2 <= size) {
        const char *tag = kTags[data[at] % std::size(kTags)];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        at += 2;
        channel.setTag(QString::fromLatin1(tag));
        const bool endsReply = (data[at - 2] & 0x80) != 0;
        socket.deliver(QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(length)));
        if (endsReply && channel.replyPending())
            channel.takeReplyNow();
        at += length;
    }
    return 0;
}
