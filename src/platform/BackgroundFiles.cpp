/*
 * Replaces files on a worker thread so that the caller does not wait for the disk.
 * ReplaceAtomically queues a copy of the bytes, and Work writes the queue in order. Reads and
 * KeepAside first call Finish, which waits for the queue to drain, so they see every replacement
 * asked for before them. Write failures are collected under the mutex and logged later from the
 * calling side.
 */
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
        // Set under the same lock as the pop; otherwise Finish could see an empty queue while this
        // file is still being written.
        working_ = true;
        // The write runs unlocked so that callers can go on queueing.
        lock.unlock();
        std::string failure;
        try {
            Files::ReplaceAtomically(next.path, next.bytes);
        } catch (const Error& e) {
            failure = e.what();
        } catch (const std::exception& e) {
            failure = next.path + ": " + e.what();
        }
        lock.lock();
        working_ = false;
        if (!failure.empty()) {
            failures_.push_back(std::move(failure));
        }
        // Wakes Finish, which waits on the same condition variable as the worker.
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
        changed_.wait(lock, [this] { return waiting_.empty() && !working_; });
    }
    ReportFailures();
}

bool BackgroundFiles::Exists(const std::string& path) const {
    Finish();
    return Files::Exists(path);
}

std::vector<std::uint8_t> BackgroundFiles::ReadAll(const std::string& path,
                                                   std::size_t maxBytes) const {
    Finish();
    return Files::ReadAll(path, maxBytes);
}

void BackgroundFiles::ReplaceAtomically(const std::string& path,
                                        std::span<const std::uint8_t> bytes) {
    // Reports failures of earlier writes; this one's own outcome appears only at a later call.
    ReportFailures();
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back({path, {bytes.begin(), bytes.end()}});
    }
    changed_.notify_all();
}

std::string BackgroundFiles::KeepAside(const std::string& path) {
    Finish();
    return Files::KeepAside(path);
}

} // namespace platform
