/*
 * Checks that the disk cache gives back exactly what was stored or nothing at all. Entries go in
 * whole, in pieces or through a callback that feeds a sink, and come out through Load, which fills
 * the caller's buffers, or Open, which reads ranges. The tests also reach behind the cache,
 * comparing or damaging the file that EntryPath names, and each works in a temporary folder of its
 * own.
 */
#include "diskcache/DiskCache.hpp"

#include "../support/TempDir.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

// The values start at 7 and wrap after 255, so a piece put in the wrong place shows up in the
// comparison.
std::vector<std::uint8_t> Counting(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{7});
    return bytes;
}

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pieces of every length round a word (the checksum goes eight bytes at a time) make the same
// entry as the bytes stored whole, and read back whole, scattered or streamed.
TEST(DiskCache, AnEntryStoredInPiecesIsTheEntryStoredWhole) {
    const rpstest::TempDir folder;
    const app::DiskCache disk(folder.path());
    const std::vector<std::uint8_t> bytes = Counting(61);
    disk.Store("kind/whole", bytes);
    const std::vector<std::uint8_t> whole = FileBytes(disk.EntryPath("kind/whole"));
    // Cuts at 0 and 61 leave one piece empty; 7, 8 and 9 fall just before, on and just after a
    // word's end.
    for (const std::size_t cut : {0, 1, 3, 7, 8, 9, 16, 60, 61}) {
        SCOPED_TRACE(cut);
        const std::span<const std::uint8_t> all(bytes);
        disk.Store("kind/pieces", {all.first(cut), all.subspan(cut)});
        EXPECT_EQ(FileBytes(disk.EntryPath("kind/pieces")), whole);

        // Load tells the callback the entry's size and fills the returned spans in order. They
        // point into these two vectors, which must therefore already have their sizes, 61 bytes
        // between them.
        std::vector<std::uint8_t> front(cut);
        std::vector<std::uint8_t> back(bytes.size() - cut);
        EXPECT_TRUE(disk.Load("kind/pieces", [&](std::size_t size) {
            EXPECT_EQ(size, bytes.size());
            return std::vector<std::span<std::uint8_t>>{front, back};
        }));
        front.insert(front.end(), back.begin(), back.end());
        EXPECT_EQ(front, bytes);
    }
    const auto file = disk.Open("kind/whole");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size(), bytes.size());
    std::vector<std::uint8_t> middle(10);
    EXPECT_TRUE(file->Read(50, middle));
    EXPECT_EQ(middle, std::vector<std::uint8_t>(bytes.begin() + 50, bytes.begin() + 60));
    // Ten bytes from 52 would end at 62, one past the entry's 61; the read is refused, not
    // shortened.
    EXPECT_FALSE(file->Read(52, middle)) << "past the end";
    EXPECT_FALSE(disk.Load("kind/whole", [](std::size_t /*size*/) {
        return std::vector<std::span<std::uint8_t>>{};
    })) << "refused by the caller";
}

// One byte changed, a byte cut off, or an entry never stored: nothing is read and nothing opens.
TEST(DiskCache, ADamagedOrMissingEntryNeitherLoadsNorOpens) {
    const rpstest::TempDir folder;
    const app::DiskCache disk(folder.path());
    const std::vector<std::uint8_t> bytes = Counting(100000);
    enum class Damage { None, Flipped, Shortened, Missing };
    for (const Damage damage :
         {Damage::None, Damage::Flipped, Damage::Shortened, Damage::Missing}) {
        SCOPED_TRACE(static_cast<int>(damage));
        // Stored afresh each time round, so that the damage of the previous case does not carry
        // over.
        disk.Store("kind/entry", bytes);
        const auto path = disk.EntryPath("kind/entry");
        if (damage == Damage::Flipped) {
            // Opening for both reading and writing keeps the rest of the file. The stream closes
            // at the end of this block, so the change is on disk before the entry is loaded.
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(70000);
            f.put('\x01');
        } else if (damage == Damage::Shortened) {
            std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
        } else if (damage == Damage::Missing) {
            std::filesystem::remove(path);
        }
        std::vector<std::uint8_t> back;
        EXPECT_EQ(disk.Load("kind/entry", back), damage == Damage::None);
        EXPECT_EQ(disk.Open("kind/entry") != nullptr, damage == Damage::None);
    }
    EXPECT_EQ(app::DiskCache({}).Open("kind/entry"), nullptr);
}

// Storing makes nothing where nothing can be kept (a file stands where the folder would be), and
// an entry whose making fails leaves no half-written file behind.
TEST(DiskCache, AnEntryThatCannotBeKeptIsNotMadeAndOneThatFailsLeavesNothing) {
    const rpstest::TempDir folder;
    const std::filesystem::path blocked = folder.File("not-a-folder");
    std::ofstream(blocked) << "a file where the cache folder would be";
    int made = 0;
    app::DiskCache(blocked).Store("kind/entry", 4, [&made](const app::DiskCache::Sink& sink) {
        ++made;
        sink(Counting(4));
    });
    EXPECT_EQ(made, 0);

    const app::DiskCache disk(folder.path() / "cache");
    // The maker promises 100000 bytes and fails after half of them. Its exception must reach the
    // caller, and the partial file must be gone by then.
    EXPECT_THROW(disk.Store("kind/entry", 100000,
                            [](const app::DiskCache::Sink& sink) {
                                sink(Counting(50000));
                                throw std::runtime_error("out of memory");
                            }),
                 std::runtime_error);
    const auto kept = disk.EntryPath("kind/entry").parent_path();
    // The message is evaluated only when the check fails, so the iterator is read only if there is
    // a file to name.
    EXPECT_TRUE(std::filesystem::is_empty(kept))
        << std::filesystem::directory_iterator(kept)->path();
    EXPECT_EQ(disk.Open("kind/entry"), nullptr);
}

} // namespace
