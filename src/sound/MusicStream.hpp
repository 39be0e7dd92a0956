#pragma once

// Music read from a file as it plays, a block at a time, rather than held whole: the loop is
// megabytes. The mixdown plays it and reads it ahead of the device; this holds its blocks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace app {

// The loop's first block, kept for good so that a restart or the loop point never waits, then a
// ring for the blocks ahead of the one playing. Not locked itself: the mixdown guards it with its
// own lock, and only the reading of a block runs outside that lock (between BeginRead and
// EndRead), into a slot no one else touches meanwhile.
class MusicStream {
public:
    // Fills out with interleaved samples from frame `first` on; false when they cannot be read.
    using FrameReader = std::function<bool(std::size_t first, std::span<std::int16_t> out)>;

    // A block is read a few tenths of a second at a time, and the ring holds this many blocks
    // ahead of the one playing: a second and a half that a slow disk can take before the music
    // waits for it.
    static constexpr std::size_t kBlockFrames = 8192;
    static constexpr std::size_t kAheadBlocks = 8;

    // A block of the music, kBlockFrames long (the last one shorter).
    struct Block {
        enum class State { Empty, Reading, Ready, Failed };
        std::vector<std::int16_t> samples; // allocated once, so a read may fill it unlocked
        std::size_t index = 0;
        State state = State::Empty;
    };
    // The block that reading ahead should read next, and the slot it goes into; no slot when
    // every block it wants is held or on its way.
    struct Wanted {
        Block* slot = nullptr;
        std::size_t index = 0;
    };

    // Music of `frames` frames of `channels` interleaved channels; its first block is read here,
    // on the caller's thread, so that it can start the moment it is handed over.
    MusicStream(int channels, std::size_t frames, FrameReader read);

    // The block index a frame of the music is in.
    static std::size_t BlockOf(std::size_t position) { return position / kBlockFrames; }

    // What to read for music at frame `position` (playing, or waiting to start from the first
    // frame). Changes nothing.
    [[nodiscard]] Wanted NextToRead(std::size_t position, bool playing);
    // Takes the wanted slot for its block and says where the block's samples go.
    std::span<std::int16_t> BeginRead(const Wanted& wanted);
    // Reads a block begun by BeginRead into `out`; the only call made without the lock.
    bool Read(std::size_t index, std::span<std::int16_t> out) const;
    void EndRead(Block& slot, bool read);
    // Points at the frame at `position`; nullptr when its block is not read yet, or could not be
    // read (then `failed`).
    const std::int16_t* Frame(std::size_t position, bool& failed);
    // Blocks that could not be read are read again when next wanted.
    void RetryFailed();

private:
    std::size_t BlockFrames(std::size_t index) const;

    FrameReader read_;
    int channels_;
    std::size_t frames_;
    std::vector<Block> blocks_;
    // The block the renderer is in, while it stays there: no search per sample.
    const std::int16_t* current_ = nullptr;
    std::size_t currentFirst_ = 0;
    std::size_t currentEnd_ = 0;
};

} // namespace app
