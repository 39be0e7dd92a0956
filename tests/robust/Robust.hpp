#pragma once

#include "../support/TempDir.hpp"

// What the crash, fault and damage tests share: a scratch folder, byte helpers, storage that
// fails on demand, and the game's services on a headless engine over a given folder.

#include "platform/Engine.hpp"
#include "platform/Error.hpp"
#include "stats/PlayerData.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace robust {

using Bytes = std::vector<std::uint8_t>;

inline constexpr const char* kPreferencesFile = "/preferences.json";

using rpstest::TempDir;

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes);
Bytes BytesOf(const std::string& text);
// Every file in the folder, by name, with its content.
std::map<std::string, Bytes> Contents(const std::filesystem::path& folder);

// A small file system of its own (a tmpfs) mounted on a scratch folder, so that a test can make
// the game's folder read-only or full for real. Needs root; `mounted()` says whether it worked
// and `why()` why not.
class TinyFolder {
public:
    TinyFolder();
    ~TinyFolder();
    TinyFolder(const TinyFolder&) = delete;
    TinyFolder& operator=(const TinyFolder&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return dir_.path(); }
    std::string File(const std::string& name) const { return dir_.File(name); }

    void ReadOnly(bool readOnly);
    // Fills the folder up with one file, or removes that file again.
    void Full(bool full);

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

// How the disk fails, from the next write or rename on.
enum class Fault {
    None,
    WriteFails,     // nothing written: the file cannot be created
    DiskFullMidway, // part of the bytes reach the disk, then ENOSPC
    DiskFullDevice, // the real write(2) meets a full device (/dev/full) and fails with ENOSPC
    RenameFails,    // the new content is written but cannot replace the old file
};

// The game's storage, failing the way it is told to at the steps a disk can fail at.
class FaultyFiles : public platform::Files {
public:
    using Files::Files;
    Fault fault = Fault::None;
    // Renames that fail before renames work again; counts down.
    int failingRenames = 0;

protected:
    int Create(const std::string& path) override;
    void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    void Rename(const std::string& from, const std::string& to) override;
};

// The services the game runs on, over `folder`: its storage (failing on demand), the
// preferences store in it, a log that keeps its lines and headless audio. Pointers stay valid
// while the engine that takes the services lives. The first `failingRenames` renames fail, from
// the reading of the preferences on.
struct Services {
    platform::EngineServices services;
    FaultyFiles* files = nullptr;
    platform::CapturingLog* log = nullptr;
    platform::HeadlessAudio* audio = nullptr;
};
Services MakeServices(const std::filesystem::path& folder, int failingRenames = 0);

} // namespace robust
