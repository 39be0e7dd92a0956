/*
 * Checks a file service that takes a save at once and writes it later: reads made in between must
 * already give the newest bytes. Two subclasses override WriteFile, the step that touches the
 * disk, one to fail and one to hold a write behind a gate. The tests compare the service's own
 * answers with a plain Files over the same folder, which knows only what has reached the disk.
 * Finish waits for the queued writes, so the record of writes and the log are read after it.
 */
#include "platform/BackgroundFiles.hpp"

#include "../support/TempDir.hpp"
#include "platform/Error.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

using platform::BackgroundFiles;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Fails every write of a file whose name holds "broken".
class BrokenDisk : public BackgroundFiles {
public:
    using BackgroundFiles::BackgroundFiles;
    // Finish has to run here and not only in the base: once this destructor ends, a virtual call
    // no longer reaches the override below, and a write still queued would not fail as the test
    // expects.
    ~BrokenDisk() override { Finish(); }

protected:
    void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        // The path is the temporary one, as "broken.dat.new" in the expected log line shows, so
        // the name is searched for the word, not compared whole.
        if (path.find("broken") != std::string::npos) {
            throw platform::Error(path + ": cannot write: no space left on device");
        }
        BackgroundFiles::WriteFile(path, bytes);
    }
};

// A disk whose writes of a file named "slow..." hold until the test opens the gate (or a long
// while has passed, which the test then fails on), and which records every write it makes.
class SlowDisk : public BackgroundFiles {
public:
    using BackgroundFiles::BackgroundFiles;
    // The gate opens first, or Finish would sit out the held write's twenty seconds. Finish then
    // comes before the mutex and the record are destroyed, since queued writes use both.
    ~SlowDisk() override {
        Open();
        Finish();
    }

    void Open() {
        {
            // Set under the mutex, so a writer that has just found the gate shut cannot miss the
            // notification before it sleeps. The gate is not shut again afterwards.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    bool timedOut() const {
        std::lock_guard lock(mutex_);
        return timedOut_;
    }
    std::vector<std::string> written() const {
        std::lock_guard lock(mutex_);
        return written_;
    }

protected:
    void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        {
            // Waiting releases the mutex, so Open and the getters still work while a write is
            // held. The entry is added after the wait, and the real write happens outside the
            // lock.
            std::unique_lock lock(mutex_);
            if (path.find("slow") != std::string::npos &&
                !opened_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; })) {
                timedOut_ = true;
            }
            // The stem drops one extension, the temporary one: "slow.dat.new" holding "s1" is
            // recorded as "slow.dat=s1".
            written_.push_back(std::filesystem::path(path).stem().string() + "=" +
                               std::string(bytes.begin(), bytes.end()));
        }
        BackgroundFiles::WriteFile(path, bytes);
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    bool timedOut_ = false;
    std::vector<std::string> written_;
};

TEST(BackgroundFiles, ReadsOfOnePathNeverWaitForAnotherPathsSlowWrite) {
    rpstest::TempDir dir;
    platform::CapturingLog log;
    const std::string slow = dir / "slow.dat";
    const std::string other = dir / "other.dat";
    const std::string aside = dir / "aside.dat";
    {
        // These first contents go straight to the disk before the slow service exists, so they do
        // not show up in its record of writes.
        platform::Files plain(dir.path());
        plain.ReplaceAtomically(other, Bytes("on disk"));
        plain.ReplaceAtomically(aside, Bytes("damaged"));
    }
    SlowDisk files(dir.path(), log);
    files.ReplaceAtomically(slow, Bytes("s1"));
    files.ReplaceAtomically(slow, Bytes("s2"));
    files.ReplaceAtomically(other, Bytes("queued behind"));
    files.ReplaceAtomically(aside, Bytes("rewritten"));
    // Each of these would wait for the held write if it waited for anything but its own path.
    EXPECT_TRUE(files.Exists(slow));
    EXPECT_EQ(files.ReadAll(slow, 64), Bytes("s2"));
    EXPECT_EQ(files.ReadAll(other, 64), Bytes("queued behind"));
    EXPECT_FALSE(files.Exists(dir / "never.dat"));
    // The file has to hold its queued bytes before it is renamed, so this write overtakes the held
    // one: that is why "aside.dat" stands first in the record below.
    EXPECT_EQ(files.KeepAside(aside), aside + ".damaged");
    EXPECT_EQ(platform::Files(dir.path()).ReadAll(aside + ".damaged", 64), Bytes("rewritten"));
    EXPECT_FALSE(files.Exists(aside));
    // A settings switch pressed meanwhile: saved once, and the same values again write nothing.
    platform::Preferences prefs(files, log, dir / "prefs.json");
    prefs.SetFloat("MusicVolume", -80);
    prefs.Save();
    prefs.Save();
    files.Open();
    files.Finish();
    // A read that had waited for the held write would have used up the twenty seconds and set this
    // flag.
    EXPECT_FALSE(files.timedOut());
    // One path's writes land in the order asked for, and the last one is what stays.
    EXPECT_EQ(files.written(),
              (std::vector<std::string>{
                  "aside.dat=rewritten", "slow.dat=s1", "slow.dat=s2", "other.dat=queued behind",
                  "prefs.json=" + platform::WritePreferences(prefs.values())}));
    EXPECT_EQ(platform::Files(dir.path()).ReadAll(slow, 64), Bytes("s2"));
    EXPECT_EQ(platform::Files(dir.path()).ReadAll(other, 64), Bytes("queued behind"));
    EXPECT_TRUE(log.lines.empty());
}

TEST(BackgroundFiles, ReadsSeeEverySaveAskedForBeforeThemInOrder) {
    rpstest::TempDir dir;
    platform::CapturingLog log;
    BackgroundFiles files(dir.path(), log);
    const std::string a = dir / "a.dat";
    const std::string b = dir / "b.dat";
    EXPECT_FALSE(files.Exists(a));
    // The saves of the two paths alternate with no wait between them. After ten rounds the reads
    // must give "a9" and "b9", whatever has reached the disk by then.
    for (int i = 0; i < 10; ++i) {
        files.ReplaceAtomically(a, Bytes("a" + std::to_string(i)));
        files.ReplaceAtomically(b, Bytes("b" + std::to_string(i)));
    }
    EXPECT_TRUE(files.Exists(b));
    EXPECT_EQ(files.ReadAll(a, 64), Bytes("a9"));
    EXPECT_EQ(files.ReadAll(b, 64), Bytes("b9"));
    files.ReplaceAtomically(a, Bytes("last"));
    EXPECT_EQ(files.KeepAside(a), a + ".damaged");
    EXPECT_EQ(files.ReadAll(a + ".damaged", 64), Bytes("last"));
    EXPECT_TRUE(log.lines.empty());
}

TEST(BackgroundFiles, AFailedSaveIsOneLineAndKeepsThePreviousFile) {
    rpstest::TempDir dir;
    platform::CapturingLog log;
    const std::string file = dir / "broken.dat";
    {
        platform::Files plain(dir.path());
        plain.ReplaceAtomically(file, Bytes("before"));
    }
    {
        BrokenDisk files(dir.path(), log);
        files.ReplaceAtomically(file, Bytes("after"));
        // The failure happens during the queued write, not in the call that asked for it, so the
        // log is complete only after this.
        files.Finish();
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0],
                  "error: " + file +
                      ".new: cannot write: no space left on device; the previous file "
                      "is kept");
        // The failed save must not linger as the newest contents: the answer is again what the
        // disk holds.
        EXPECT_EQ(files.ReadAll(file, 64), Bytes("before"));
        // One still waiting at the end is finished, and reported, before the files go.
        files.ReplaceAtomically(file, Bytes("again"));
    }
    EXPECT_EQ(log.lines.size(), 2u);
}

} // namespace
