#pragma once

#include "platform/Files.hpp"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace platform {

class Log;

// Files whose replacements are carried out on a thread of their own, so that a save's flushes
// do not hold up the frame that asked for it. Each replacement is exactly as durable as
// Files::ReplaceAtomically and they land in the order they were asked for. The bytes of a path's
// last replacement are kept until it has landed: a read or an existence check of that path is
// answered from them, and one of any other path goes to the disk at once, so nothing reads a
// file older than the last save and nothing waits for another file's save. A replacement that
// fails is reported on the log (on the main thread, at the next call or at the end), and the
// previous file stays whole.
class BackgroundFiles : public Files {
public:
    BackgroundFiles(std::filesystem::path dataDir, Log& log);
    // Finishes every replacement asked for. A subclass that overrides a step of the replacement
    // calls Finish in its own destructor, since its steps are gone by the time this one runs.
    ~BackgroundFiles() override;
    BackgroundFiles(const BackgroundFiles&) = delete;
    BackgroundFiles& operator=(const BackgroundFiles&) = delete;

    bool Exists(const std::string& path) const override;
    std::vector<std::uint8_t> ReadAll(const std::string& path, std::size_t maxBytes) const override;
    // Copies the bytes and returns at once.
    void ReplaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes) override;
    // Waits only for the replacements of this path, then moves the file aside.
    std::string KeepAside(const std::string& path) override;
    // True once the newest replacement of path asked for has failed, until another is asked for.
    bool LastReplacementFailed(const std::string& path) const override;

    // Waits until every replacement asked for so far has landed or failed, and reports failures.
    void Finish() const override;

private:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    struct Replacement {
        std::string path;
        Bytes bytes;
    };
    // A path with replacements queued or under way: the newest bytes and how many are left.
    struct Pending {
        Bytes newest;
        std::size_t left = 0;
    };

    void Work();
    void ReportFailures() const;
    // The newest bytes asked for at path while some are still to land, or nothing.
    Bytes PendingBytes(const std::string& path) const;

    Log& log_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Replacement> waiting_;
    std::map<std::string, Pending> pending_;
    // Paths whose newest replacement failed.
    std::set<std::string> failed_;
    bool stopping_ = false;
    mutable std::vector<std::string> failures_;
    std::thread worker_;
};

} // namespace platform
