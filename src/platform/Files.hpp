#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The application's private storage and the few file operations the game needs. Every failure
// throws platform::Error naming the file and what went wrong. Virtual so tests can inject faults.
class Files {
public:
    explicit Files(std::filesystem::path dataDir);
    virtual ~Files() = default;

    // The storage folder, without a trailing separator.
    std::string PersistentDataPath() const;

    virtual bool Exists(const std::string& path) const;
    // The whole file, when it is a regular file of at most maxBytes. Anything else (a folder, a
    // pipe, a device, a longer file, a failing read) throws; nothing blocks or reads past the
    // bound.
    virtual std::vector<std::uint8_t> ReadAll(const std::string& path, std::size_t maxBytes) const;
    // Replaces the file's content so that a reader sees either the old content or the new,
    // whole: writes beside it, flushes, renames over it and flushes the folder. The file beside
    // is made afresh, never through a link or over a file someone left there.
    virtual void ReplaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
    // Moves a file that could not be read out of the way, so that the next save does not
    // overwrite what the player had; returns the new name.
    virtual std::string KeepAside(const std::string& path);
    // Whether the last replacement of path asked for here has failed since it was asked for.
    // Never here, where a replacement that fails throws; files that replace later than they are
    // asked say so once it has been tried, so that a caller that skips rewriting what it last
    // gave knows to give it again.
    virtual bool LastReplacementFailed(const std::string& path) const;
    // Waits until every replacement asked for has landed or failed. Nothing to wait for here,
    // where each lands before it returns.
    virtual void Finish() const {}

protected:
    // The steps of ReplaceAtomically, each a place where a disk can fail. Create makes a new
    // file for writing and returns its descriptor; it fails when anything is at path.
    virtual int Create(const std::string& path);
    virtual void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes);
    virtual void Rename(const std::string& from, const std::string& to);

private:
    std::filesystem::path dataDir_;
};

// The per-user folder the game keeps its files in when no --data-dir is given
// ($XDG_DATA_HOME/rps-duel, else ~/.local/share/rps-duel); empty when no home is known.
std::filesystem::path DefaultDataDir();

} // namespace platform
