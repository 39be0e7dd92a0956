#include "sound/MusicStream.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace {

using app::MusicStream;

constexpr std::size_t kBlock = MusicStream::kBlockFrames;
// Twelve blocks, the last one short: more than the ring holds, so it must wrap.
constexpr std::size_t kFrames = 12 * kBlock - 100;

// Mono music whose every sample tells the frame it belongs to; records the blocks read.
struct Disk {
    std::vector<std::size_t> reads;
    std::vector<std::size_t> failOnce; // blocks whose first read fails

    MusicStream::FrameReader Reader() {
        return [this](std::size_t first, std::span<std::int16_t> out) {
            const std::size_t index = first / kBlock;
            reads.push_back(index);
            if (std::erase(failOnce, index) > 0) {
                return false;
            }
            for (std::size_t k = 0; k < out.size(); ++k) {
                out[k] = Sample(first + k);
            }
            return true;
        };
    }
    static std::int16_t Sample(std::size_t frame) {
        return static_cast<std::int16_t>(frame % 30000);
    }
};

// Reads all that the stream wants for music at `position`, as the reader thread would.
void ReadAhead(MusicStream& stream, std::size_t position) {
    for (auto next = stream.NextToRead(position, true); next.slot != nullptr;
         next = stream.NextToRead(position, true)) {
        const auto out = stream.BeginRead(next);
        stream.EndRead(*next.slot, stream.Read(next.index, out));
    }
}

TEST(MusicStream, ReadsTheBlocksAheadOfTheOnePlayingRoundTheLoop) {
    Disk disk;
    MusicStream stream(1, kFrames, disk.Reader());
    EXPECT_EQ(disk.reads, std::vector<std::size_t>{0});

    ReadAhead(stream, 0);
    EXPECT_EQ(disk.reads, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    // Into block 6: the ring reaches past the loop's end to block 2, so blocks 3 to 5, played
    // already, make room for 9 to 11; the first block is kept and never read again.
    disk.reads.clear();
    ReadAhead(stream, 6 * kBlock + 10);
    EXPECT_EQ(disk.reads, (std::vector<std::size_t>{9, 10, 11}));
    // Into block 10: the ring wraps round to 6, past the first block, which it never holds.
    disk.reads.clear();
    ReadAhead(stream, 10 * kBlock);
    EXPECT_EQ(disk.reads, (std::vector<std::size_t>{3, 4, 5}));

    const struct {
        std::size_t frame;
        bool held;
    } cases[] = {{0, true},
                 {kBlock - 1, true},
                 {2 * kBlock, true},
                 {3 * kBlock, true},
                 {6 * kBlock + 10, true},
                 {7 * kBlock, false},
                 {9 * kBlock + 9, false},
                 {10 * kBlock, true},
                 {kFrames - 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        bool failed = false;
        const std::int16_t* frame = stream.Frame(c.frame, failed);
        EXPECT_FALSE(failed);
        ASSERT_EQ(frame != nullptr, c.held);
        if (c.held) {
            EXPECT_EQ(*frame, Disk::Sample(c.frame));
        }
    }
}

TEST(MusicStream, ABlockThatCouldNotBeReadIsReadAgainOnlyWhenAskedFor) {
    Disk disk;
    disk.failOnce = {0, 2};
    MusicStream stream(1, kFrames, disk.Reader());
    ReadAhead(stream, 0);
    bool failed = false;
    EXPECT_EQ(stream.Frame(0, failed), nullptr);
    EXPECT_TRUE(failed);
    failed = false;
    EXPECT_EQ(stream.Frame(2 * kBlock, failed), nullptr);
    EXPECT_TRUE(failed);
    // Reading on does not try the failed blocks again by itself.
    disk.reads.clear();
    ReadAhead(stream, 0);
    EXPECT_TRUE(disk.reads.empty());

    stream.RetryFailed();
    ReadAhead(stream, 0);
    EXPECT_EQ(disk.reads, (std::vector<std::size_t>{0, 2}));
    for (const std::size_t frame : {std::size_t{5}, 2 * kBlock + 5}) {
        failed = false;
        const std::int16_t* sample = stream.Frame(frame, failed);
        ASSERT_NE(sample, nullptr) << frame;
        EXPECT_EQ(*sample, Disk::Sample(frame));
    }
}

} // namespace
