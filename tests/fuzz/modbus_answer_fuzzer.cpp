// What a controller sends on the Modbus connection, as TCP delivers it: the
// bytes go through the reassembler in pieces, and every whole frame goes to
// the dispatcher under the request kind the Tag names. Nothing may read
// outside a frame, and the reassembler keeps no more than one frame.
//
// Input: byte 0 and 1 choose the request kind, byte 2 the piece size, the
// rest is the stream.
#include "fuzz/null_prompter.h"
#include "link/frame_reassembler.h"
#include "link/modbus_dispatcher.h"
#include "link/request_kind.h"

#include <cstdint>
#include <cstdlib>

using namespace ondrix;

namespace
{

int32_t requestKind(uint8_t first, uint8_t second)
{
    switch (first) {
    case 0:
        return RequestKind::Live16;
    case 1:
        return RequestKind::Live32;
    case 2:
        return RequestKind::IomStatus;
    case 3:
        return RequestKind::McuStatus;
    case 4:
        return RequestKind::HartReply0 + second % 8;
    case 5:
        return RequestKind::CommandBlock;
    default:
        // A configuration block: the register address is the kind.
        return RequestKind::ConfigFirst + ((first << 8 | second) & 0x0FFF);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const int32_t kind = requestKind(data[0], data[1]);
    const size_t piece = 1 + data[2] % 64;
    data += 3;
    size -= 3;

    Station station;
    station.ConfigReal.NetID = 1;
    LiveValues live;
    fuzz::NullPrompter prompter;
    FrameReassembler reassembler;
    for (size_t at = 0; at < size; at += piece) {
        const size_t length = std::min(piece, size - at);
        const QByteArray bytes(reinterpret_cast<const char *>(data + at), qsizetype(length));
        for (const QByteArray &frame : reassembler.append(bytes)) {
            if (frame.size() > FrameReassembler::kMaxFrame)
                std::abort();
            QString tag = QString::number(kind);
            DispatchModbusResponse(frame, tag, station, live, prompter);
        }
        if (reassembler.buffered() > FrameReassembler::kMaxFrame)
            std::abort();
        if (reassembler.broken())
            reassembler.clear();
    }
    return 0;
}
