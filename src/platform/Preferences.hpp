#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {

class Files;
class Log;

// A key-value store of floats kept as JSON in the private storage. A key never written reads
// as 0. Changes reach the disk only through Save, by atomic replace.
class Preferences {
public:
    // Reads the store at path. A damaged store is reported in one line and kept beside under
    // another name; the game then starts from defaults. An empty path keeps it in memory.
    Preferences(Files& files, Log& log, std::string path);

    // Longer than any store the game writes by far; a longer file is taken as damaged unread.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    float GetFloat(const std::string& key) const;
    void SetFloat(const std::string& key, float value);
    // How many times SetFloat has been called: a reader that copies values each frame need
    // only read them again once this has moved.
    std::uint64_t changes() const { return changes_; }
    bool HasKey(const std::string& key) const { return values_.contains(key); }
    // Writes the store to disk, unless the file is there and its last bytes read or written
    // here were exactly these (a write that failed on the files' own thread counts as never
    // given); throws platform::Error when it cannot.
    void Save();
    // Saves the store when it changed since it was read or last saved, or when the last save
    // failed; otherwise writes nothing (a session that set nothing leaves no file).
    void SaveChanges();

    const std::map<std::string, float>& values() const { return values_; }
    const std::string& path() const { return path_; }

private:
    Files& files_;
    Log& log_;
    std::string path_;
    std::map<std::string, float> values_;
    std::uint64_t changes_ = 0;
    // changes_ when the store was last saved, or read.
    std::uint64_t savedAt_ = 0;
    // What the file held when read, or was last given to write; nothing when unknown. Compared
    // instead of reading the file back, which behind a background save would wait for it.
    std::optional<std::string> known_;
    // The damaged store could not be moved aside at start-up; Save tries again before it
    // writes, so the damaged file is never overwritten.
    bool damaged_ = false;
};

// Parses the store's text; throws platform::Error saying what is wrong.
std::map<std::string, float> ParsePreferences(std::string_view text, const std::string& path);
std::string WritePreferences(const std::map<std::string, float>& values);

} // namespace platform
