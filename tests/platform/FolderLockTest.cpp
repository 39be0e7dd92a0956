/*
 * Checks that a FolderLock shuts out a second holder, in another process or in the same one, for
 * as long as its owner lives. The other process is a forked child that tries the lock and hands
 * the state it got back as its exit code.
 */
#include "platform/FolderLock.hpp"

#include "../support/TempDir.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::FolderLock;
using rpstest::TempDir;

// Whether a child process (another copy of the game) finds the folder locked.
FolderLock::State StateInAnotherProcess(const std::filesystem::path& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The child tries for a lock of its own, and _exit then ends it at once, so it runs
        // neither exit handlers nor the remaining tests.
        const FolderLock lock(folder);
        ::_exit(static_cast<int>(lock.state()));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit code carries only 8 bits, so the values of State must stay within 0 to 255.
    return static_cast<FolderLock::State>(WEXITSTATUS(status));
}

TEST(FolderLock, HeldUntilItsOwnerLetsGoAndRefusedToASecondCopyMeanwhile) {
    TempDir dir;
    {
        const FolderLock first(dir.path());
        ASSERT_EQ(first.state(), FolderLock::State::Held) << first.reason();
        EXPECT_EQ(StateInAnotherProcess(dir.path()), FolderLock::State::HeldByOther);
        // In one process too, as two games in one test would be.
        const FolderLock second(dir.path());
        EXPECT_EQ(second.state(), FolderLock::State::HeldByOther);
        EXPECT_FALSE(second.reason().empty());
    }
    // The scope above has ended and the first lock with it, so the child can now take the folder.
    EXPECT_EQ(StateInAnotherProcess(dir.path()), FolderLock::State::Held);
    // Nothing is left in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(FolderLock, AMovedLockIsStillHeldAndAMissingFolderIsNotLocked) {
    TempDir dir;
    FolderLock moved;
    {
        FolderLock first(dir.path());
        // The source is destroyed at the end of this scope, and that must not release the lock it
        // gave away.
        moved = std::move(first);
    }
    EXPECT_EQ(moved.state(), FolderLock::State::Held);
    EXPECT_EQ(StateInAnotherProcess(dir.path()), FolderLock::State::HeldByOther);

    const FolderLock missing(dir.path() / "missing");
    // A missing folder is reported differently from one that somebody else holds.
    EXPECT_EQ(missing.state(), FolderLock::State::NotLocked);
    EXPECT_FALSE(missing.reason().empty());
}

} // namespace
