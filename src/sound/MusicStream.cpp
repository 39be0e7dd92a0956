/*
 * Keeps a moving window of sample blocks over a longer piece of music, so that playback can fetch
 * frames by position while blocks ahead are being filled. A reader asks NextToRead for a slot,
 * claims it with BeginRead, fills it through Read and publishes it with EndRead, in that order.
 * The slot's state keeps the two sides apart: Frame hands out samples from Ready blocks alone.
 */
#include "sound/MusicStream.hpp"

#include <algorithm>
#include <utility>

namespace app {

MusicStream::MusicStream(int channels, std::size_t frames, FrameReader read)
    : read_(std::move(read)), channels_(channels), frames_(frames) {
    // Rounds up so that a short tail gets a block: 20000 frames give (20000 + 8191) / 8192 = 3,
    // hence the head and a ring of two. The zero test below keeps count - 1 from wrapping for
    // empty music.
    const std::size_t count = (frames + kBlockFrames - 1) / kBlockFrames;
    blocks_.resize(1 + std::min(kAheadBlocks, count > 0 ? count - 1 : 0));
    for (Block& block : blocks_) {
        block.samples.resize(kBlockFrames * static_cast<std::size_t>(channels));
    }
    if (frames > 0) {
        Block& head = blocks_[0];
        const std::size_t first =
            std::min(kBlockFrames, frames) * static_cast<std::size_t>(channels);
        head.state = read_(0, std::span(head.samples.data(), first)) ? Block::State::Ready
                                                                     : Block::State::Failed;
    }
}

std::size_t MusicStream::BlockFrames(std::size_t index) const {
    // Needs an index below the block count, or the subtraction wraps. With 20000 frames, block 2
    // has 20000 - 16384 = 3616.
    return std::min(kBlockFrames, frames_ - index * kBlockFrames);
}

MusicStream::Wanted MusicStream::NextToRead(std::size_t position, bool playing) {
    if (frames_ == 0) {
        return {};
    }
    if (blocks_[0].state == Block::State::Empty) {
        return {&blocks_[0], 0};
    }
    // The blocks from the one playing on, in the order they play, round the loop and past the
    // first one, which is always held: as many as the ring has room for.
    const std::size_t count = (frames_ + kBlockFrames - 1) / kBlockFrames;
    const std::size_t ahead = blocks_.size() - 1;
    const std::size_t from = playing ? BlockOf(position) : 0;
    // With 20 blocks and block 17 playing, ranks 0 to 2 are blocks 17 to 19 and rank 3 is 3 - 3 +
    // 1 = block 1. rankOf is the inverse, so a held block ranked at ahead or beyond can give up
    // its slot.
    const auto blockAt = [&](std::size_t rank) {
        if (from == 0) {
            return rank + 1;
        }
        return from + rank < count ? from + rank : rank - (count - from) + 1;
    };
    const auto rankOf = [&](std::size_t index) {
        if (from == 0) {
            return index - 1;
        }
        return index >= from ? index - from : count - from + index - 1;
    };
    const auto ring = std::span(blocks_).subspan(1);
    for (std::size_t rank = 0; rank < ahead; ++rank) {
        const std::size_t index = blockAt(rank);
        // A Failed block counts as held, so it is not read over and over; RetryFailed empties it
        // for another try.
        const bool held = std::any_of(ring.begin(), ring.end(), [&](const Block& block) {
            return block.index == index && block.state != Block::State::Empty;
        });
        if (held) {
            continue;
        }
        for (Block& block : ring) {
            // Empty is tested first because a slot never filled has index 0, which rankOf cannot
            // rank.
            if (block.state == Block::State::Empty ||
                (block.state != Block::State::Reading && rankOf(block.index) >= ahead)) {
                return {&block, index};
            }
        }
        // Every slot is wanted or still being read: the next call finds one.
        return {};
    }
    return {};
}

std::span<std::int16_t> MusicStream::BeginRead(const Wanted& wanted) {
    Block& block = *wanted.slot;
    // Frame's shortcut returns from current_ without checking the state, so it must be dropped
    // before this slot is overwritten.
    if (current_ == block.samples.data()) {
        current_ = nullptr;
    }
    block.index = wanted.index;
    block.state = Block::State::Reading;
    return {block.samples.data(), BlockFrames(wanted.index) * static_cast<std::size_t>(channels_)};
}

bool MusicStream::Read(std::size_t index, std::span<std::int16_t> out) const {
    return read_(index * kBlockFrames, out);
}

void MusicStream::EndRead(Block& slot, bool read) {
    slot.state = read ? Block::State::Ready : Block::State::Failed;
}

const std::int16_t* MusicStream::Frame(std::size_t position, bool& failed) {
    if (current_ == nullptr || position < currentFirst_ || position >= currentEnd_) {
        current_ = nullptr;
        const std::size_t index = BlockOf(position);
        for (const Block& block : blocks_) {
            if (block.index != index) {
                continue;
            }
            if (block.state == Block::State::Failed) {
                // Raised here but not lowered anywhere in this method, so the caller clears it
                // beforehand.
                failed = true;
                return nullptr;
            }
            if (block.state == Block::State::Ready) {
                current_ = block.samples.data();
                currentFirst_ = index * kBlockFrames;
                currentEnd_ = currentFirst_ + BlockFrames(index);
                break;
            }
        }
        if (current_ == nullptr) {
            return nullptr;
        }
    }
    return current_ + static_cast<std::size_t>(channels_) * (position - currentFirst_);
}

void MusicStream::RetryFailed() {
    for (Block& block : blocks_) {
        if (block.state == Block::State::Failed) {
            block.state = Block::State::Empty;
        }
    }
}

} // namespace app
