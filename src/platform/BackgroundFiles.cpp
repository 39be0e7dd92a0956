#include "platform/BackgroundFiles.hpp"

#include "platform/Error.hpp"
#include "platform/Log.hpp"

namespace platform {

BackgroundFiles::BackgroundFiles(std::filesystem::path dataDir, Log& log)
    : Files(std::move(dataDir)), log_(log), worker_([this] { Work(); }) {}

// Queued replacements are still written before the worker exits. Joining first lets the last
// failures reach the log.
BackgroundFiles::~BackgroundFiles() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
    ReportFailures();
}

void BackgroundFiles::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) {
            return; // stopping, and everything asked for has landed
        }
        Replacement next = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        std::string failure;
        try {
            Files::ReplaceAtomically(next.path, *next.bytes);
        } catch (const Error& e) {
            failure = e.what();
        } catch (const std::exception& e) {
            failure = next.path + ": " + e.what();
        }
        lock.lock();
        // Counted down only once the file is on the disk (or has failed), so that a reader of
        // this path takes the bytes from memory until then.
        auto it = pending_.find(next.path);
        const bool newest = --it->second.left == 0;
        if (newest) {
            pending_.erase(it);
        }
        if (!failure.empty()) {
            failures_.push_back(std::move(failure));
            // An older one that failed is made good by the newer still to come.
            if (newest) {
                failed_.insert(next.path);
            }
        }
        changed_.notify_all();
    }
}

void BackgroundFiles::ReportFailures() const {
    std::vector<std::string> failures;
    {
        std::lock_guard lock(mutex_);
        // Taking the list under the lock and logging outside it reports each failure once without
        // holding up the worker.
        failures.swap(failures_);
    }
    for (const std::string& failure : failures) {
        log_.Line("error: " + failure + "; the previous file is kept");
    }
}

void BackgroundFiles::Finish() const {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return pending_.empty(); });
    }
    ReportFailures();
}

BackgroundFiles::Bytes BackgroundFiles::PendingBytes(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(path);
    return it == pending_.end() ? nullptr : it->second.newest;
}

bool BackgroundFiles::Exists(const std::string& path) const {
    ReportFailures();
    return PendingBytes(path) != nullptr || Files::Exists(path);
}

std::vector<std::uint8_t> BackgroundFiles::ReadAll(const std::string& path,
                                                   std::size_t maxBytes) const {
    ReportFailures();
    if (Bytes pending = PendingBytes(path); pending && pending->size() <= maxBytes) {
        return *pending;
    }
    {
        // Too long to hand back: the disk's read says so in its own words once it has landed.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !pending_.contains(path); });
    }
    return Files::ReadAll(path, maxBytes);
}

void BackgroundFiles::ReplaceAtomically(const std::string& path,
                                        std::span<const std::uint8_t> bytes) {
    ReportFailures();
    auto copy = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    {
        std::lock_guard lock(mutex_);
        failed_.erase(path);
        Pending& pending = pending_[path];
        pending.newest = copy;
        ++pending.left;
        waiting_.push_back({path, std::move(copy)});
    }
    changed_.notify_all();
}

std::string BackgroundFiles::KeepAside(const std::string& path) {
    Bytes newest;
    {
        std::unique_lock lock(mutex_);
        // The worker holds at most one replacement at a time: take this path's queued ones out
        // of the line, so that only one under way (if any) is waited for.
        std::size_t taken = 0;
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (it->path == path) {
                newest = it->bytes;
                it = waiting_.erase(it);
                ++taken;
            } else {
                ++it;
            }
        }
        if (taken > 0) {
            auto pending = pending_.find(path);
            pending->second.left -= taken;
            if (pending->second.left == 0) {
                pending_.erase(pending);
            }
        }
        changed_.wait(lock, [&] { return !pending_.contains(path); });
    }
    if (newest) {
        // The earlier ones it stood for would only have been replaced by it.
        try {
            Files::ReplaceAtomically(path, *newest);
        } catch (const Error& e) {
            std::lock_guard lock(mutex_);
            failures_.emplace_back(e.what());
            failed_.insert(path);
        }
    }
    ReportFailures();
    return Files::KeepAside(path);
}

bool BackgroundFiles::LastReplacementFailed(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return failed_.contains(path);
}

} // namespace platform
