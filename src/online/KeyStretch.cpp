#include "online/KeyStretch.hpp"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <sodium.h>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace online {

struct KeyStretch::Work {
    Work(std::string_view c, const Salt& s, Stretch st, KeyDerivation d)
        : code(c), salt(s), stretch(st), derive(std::move(d)) {
        sodium_mlock(code.data(), code.size());
    }
    ~Work() { WipeCode(); }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    void WipeCode() {
        if (!code.empty()) {
            sodium_munlock(code.data(), code.size()); // zeroes it too
            code.clear();
        }
    }

    void Run() {
        std::optional<std::string> failure;
        try {
            Key made = derive(code, salt, stretch);
            const std::scoped_lock lock(mutex);
            key = std::move(made); // NOLINT(performance-move-const-arg): the move wipes it
        } catch (const std::exception& e) {
            failure = e.what();
        }
        const std::scoped_lock lock(mutex);
        WipeCode();
        error = std::move(failure);
        finished = true;
        done.notify_all();
    }

    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    SecretKey key;
    std::optional<std::string> error; // why the stretch failed
    std::string code;                 // until stretched
    Salt salt{};
    Stretch stretch;
    KeyDerivation derive;
};

namespace {

// The threads of stretches dropped before they were done: joined once done, and all at exit, so
// that none is cut off while it still writes into its own work.
class Dropped {
public:
    ~Dropped() { Finish(); }
    Dropped() = default;
    Dropped(const Dropped&) = delete;
    Dropped& operator=(const Dropped&) = delete;

    void Add(std::thread thread, std::function<bool()> finished) {
        std::vector<std::thread> done;
        {
            const std::scoped_lock lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end();) {
                if (it->finished()) {
                    done.push_back(std::move(it->thread));
                    it = entries_.erase(it);
                } else {
                    ++it;
                }
            }
            entries_.push_back({std::move(thread), std::move(finished)});
        }
        for (auto& t : done) {
            t.join();
        }
    }
    void Finish() {
        std::vector<Entry> entries;
        {
            const std::scoped_lock lock(mutex_);
            entries.swap(entries_);
        }
        for (auto& e : entries) {
            e.thread.join();
        }
    }

private:
    struct Entry {
        std::thread thread;
        std::function<bool()> finished;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

Dropped& TheDropped() {
    static Dropped dropped;
    return dropped;
}

} // namespace

KeyStretch::KeyStretch(std::string_view code, const Salt& salt, Stretch stretch,
                       KeyDerivation derive)
    : work_(std::make_shared<Work>(code, salt, stretch, std::move(derive))) {
    StartSodium(); // here, so that the thread never races another to start it
    TheDropped();  // made before any stretch is dropped, and so gone only after them all
    try {
        thread_ = std::thread([work = work_] { work->Run(); });
    } catch (const std::system_error&) {
        work_->Run(); // no thread to be had: stretched here, as it would have been
    }
}

KeyStretch::~KeyStretch() {
    if (!thread_.joinable()) {
        return;
    }
    if (Ready()) {
        thread_.join();
        return;
    }
    // The thread holds the work as long as it runs; the key it makes is wiped with it.
    TheDropped().Add(std::move(thread_), [work = work_] {
        const std::scoped_lock lock(work->mutex);
        return work->finished;
    });
}

bool KeyStretch::Ready() const {
    const std::scoped_lock lock(work_->mutex);
    return work_->finished;
}

void KeyStretch::Take(SecretKey& key) {
    {
        std::unique_lock lock(work_->mutex);
        work_->done.wait(lock, [this] { return work_->finished; });
        if (work_->error) {
            throw std::runtime_error(*work_->error);
        }
        Key taken = work_->key.get();
        key = std::move(taken); // NOLINT(performance-move-const-arg): the move wipes it
        work_->key.Wipe();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

void KeyStretch::FinishDropped() {
    TheDropped().Finish();
}

} // namespace online
