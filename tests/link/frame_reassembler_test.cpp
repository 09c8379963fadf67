/*
 * Tests that the reassembler rebuilds whole Modbus TCP frames from a byte stream cut at any point.
 * They also check that it keeps a partial frame for the next append, skips a frame too long for
 * it, and stops framing after a header no frame can have until it is cleared. Each case starts
 * from a fresh FrameReassembler and checks its leftover byte count and broken flag after feeding.
 */
#include "link/frame_reassembler.h"
#include "response_frames.h"

#include <gtest/gtest.h>

using namespace ondrix;
using namespace ondrix::test;

namespace
{

// Appends the stream in consecutive pieces of pieceSize bytes; mid() clips the last piece, so a
// size that does not divide the stream just leaves a shorter tail. Frames are gathered in the
// order the appends return them.
std::vector<QByteArray> feed(FrameReassembler &r, const QByteArray &stream, int pieceSize)
{
    std::vector<QByteArray> frames;
    for (qsizetype at = 0; at < stream.size(); at += pieceSize)
        for (QByteArray &f : r.append(stream.mid(at, pieceSize)))
            frames.push_back(std::move(f));
    return frames;
}

// The same four frames are fed at many piece sizes, from single bytes to the whole stream in one
// append, so cuts land inside headers, inside the 256-register answer and between frames.
TEST(FrameReassembler, JoinsPiecesAndSplitsJoinedFramesWhateverTheCut)
{
    // 256 registers of one pattern make the long answer of the stream.
    std::vector<uint16_t> big(256, 0xA5A5);
    const std::vector<QByteArray> sent = {answer("01 04 04 1001 0000", 7), registerAnswer(1, 3, big, 8),
                                          answer("01 84 02", 9), answer("01 05 0022 FF00", 10)};
    QByteArray stream;
    for (const QByteArray &f : sent)
        stream += f;
    // The last size sends the whole stream in one append, so all four frames come out of a single
    // call.
    for (const int piece : {1, 2, 5, 7, 13, 100, 520, 521, 522, int(stream.size())}) {
        SCOPED_TRACE(piece);
        FrameReassembler r;
        EXPECT_EQ(feed(r, stream, piece), sent);
        // No byte may be left over once every frame has been returned.
        EXPECT_EQ(r.buffered(), 0);
        EXPECT_FALSE(r.broken());
    }
}

TEST(FrameReassembler, KeepsBytesBeyondOneFrameForTheNext)
{
    FrameReassembler r;
    const QByteArray first = answer("01 04 04 1001 0000", 1);
    const QByteArray second = answer("01 04 02 0020", 2);
    // The append carries all of the first frame plus the first 8 bytes of the second, so only the
    // first comes out.
    const auto out = r.append(first + second.left(8));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], first);
    // The 8 bytes of the unfinished second frame stay held until the rest arrives.
    EXPECT_EQ(r.buffered(), 8);
    const auto rest = r.append(second.mid(8));
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0], second);
}

// A frame longer than any answer the tool asks for is skipped as a whole,
// however it arrives, and the frames around it still come through.
TEST(FrameReassembler, SkipsAnOversizeFrameAndResynchronises)
{
    // Bytes 4 and 5 of the header are the big-endian length field; the frame is then padded with
    // 0x11 up to the 606 bytes that length announces.
    QByteArray oversize = answer("01 03 00");
    oversize[4] = char(0x02); // length 0x0258: 606 bytes in all
    oversize[5] = char(0x58);
    oversize.append(606 - oversize.size(), '\x11');
    const QByteArray before = answer("01 04 02 0001", 1);
    const QByteArray after = answer("01 04 02 0002", 2);
    // A piece of 700 bytes is longer than the oversize frame, so it arrives in the same append as
    // the frames around it; a piece of 1 makes it arrive byte by byte.
    for (const int piece : {1, 3, 64, 700}) {
        SCOPED_TRACE(piece);
        FrameReassembler r;
        const auto frames = feed(r, before + oversize + after, piece);
        EXPECT_EQ(frames, (std::vector<QByteArray>{before, after}));
        // The skipped frame is counted, not returned.
        EXPECT_EQ(r.skippedFrames(), 1);
        EXPECT_EQ(r.buffered(), 0);
        EXPECT_FALSE(r.broken());
    }
}

// Each row is a header the reassembler refuses: a protocol identifier of 1, or a length of 1 or 0.
// The stream is then marked broken with a reason.
TEST(FrameReassembler, AHeaderNoFrameCanHaveBreaksTheStream)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"protocol identifier 1", QByteArray::fromHex("0001 0001 0004 01 04 02 0000")},
        {"length 1", QByteArray::fromHex("0001 0000 0001 01")},
        {"length 0", QByteArray::fromHex("0001 0000 0000")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FrameReassembler r;
        // A refused header yields no frame, even when the bytes after it would make one.
        EXPECT_TRUE(r.append(row.bytes).empty());
        EXPECT_TRUE(r.broken());
        EXPECT_FALSE(r.brokenReason().isEmpty());
        // Nothing is framed from a broken stream until it is cleared.
        EXPECT_TRUE(r.append(answer("01 04 02 0001")).empty());
        // clear() lifts the broken state, so the same answer is framed again.
        r.clear();
        EXPECT_EQ(r.append(answer("01 04 02 0001")).size(), 1u);
    }
}

} // namespace
