// The game killed at any moment while it saves: every file is afterwards either the content
// it had or a newer one, whole. A child process saves both statistics files and the
// preferences in a loop; the parent kills it with SIGKILL at random moments and checks them.
#include "Robust.hpp"
#include "content/Services.hpp"
#include "platform/BackgroundFiles.hpp"
#include "platform/Preferences.hpp"
#include "stats/Stats.hpp"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using robust::Bytes;

// Every value of a file follows from one counter, so a file mixing two saves reads as neither.
rps::PlayerData SoloRecord(float n) {
    rps::PlayerData d;
    d.soloGameWins = n;
    d.soloRoundWins = 2 * n;
    d.soloGameLosses = n + 1;
    d.soloRoundLosses = 3 * n;
    d.soloGameDraws = -n;
    d.soloRoundDraws = n / 2;
    d.rockCount = n;
    d.paperCount = n + 2;
    d.scissorsCount = n + 3;
    d.totalCount = 3 * n + 5;
    d.rockPercent = static_cast<double>(n) / 7;
    d.paperPercent = -static_cast<double>(n);
    d.scissorsPercent = static_cast<double>(n) * 1e-3;
    return d;
}

rps::PlayerData DuoRecord(float n) {
    rps::PlayerData d;
    d.playerOneGameWins = n;
    d.playerOneRoundWins = 2 * n;
    d.playerTwoGameWins = n + 1;
    d.playerTwoRoundWins = 3 * n;
    d.duoGameDraws = -n;
    d.duoRoundDraws = n / 2;
    return d;
}

std::map<std::string, float> Volumes(float n) {
    return {{"MasterVolume", n}, {"SFXVolume", -n}, {"MusicVolume", n / 2}};
}

void Fill(rps::Stats& s, float n) {
    const rps::PlayerData solo = SoloRecord(n);
    s.soloGameWins = solo.soloGameWins;
    s.soloRoundWins = solo.soloRoundWins;
    s.soloGameLosses = solo.soloGameLosses;
    s.soloRoundLosses = solo.soloRoundLosses;
    s.soloGameDraws = solo.soloGameDraws;
    s.soloRoundDraws = solo.soloRoundDraws;
    s.rockCount = solo.rockCount;
    s.paperCount = solo.paperCount;
    s.scissorsCount = solo.scissorsCount;
    s.totalCount = solo.totalCount;
    s.rockPercent = solo.rockPercent;
    s.paperPercent = solo.paperPercent;
    s.scissorsPercent = solo.scissorsPercent;
    const rps::PlayerData duo = DuoRecord(n);
    s.playerOneGameWins = duo.playerOneGameWins;
    s.playerOneRoundWins = duo.playerOneRoundWins;
    s.playerTwoGameWins = duo.playerTwoGameWins;
    s.playerTwoRoundWins = duo.playerTwoRoundWins;
    s.duoGameDraws = duo.duoGameDraws;
    s.duoRoundDraws = duo.duoRoundDraws;
}

// The child: the game's services on a headless engine, loading what the last child left and
// saving ever higher counters. Writes 'R' when it starts saving and 'S' after each round.
[[noreturn]] void SaveUntilKilled(const std::filesystem::path& folder, int report, pid_t parent,
                                  bool background) {
    try {
        auto s = robust::MakeServices(folder);
        if (background) {
            // As the window saves: the replacements on a thread of their own.
            s.services.preferences.reset();
            s.services.files = std::make_unique<platform::BackgroundFiles>(folder, *s.log);
            s.services.preferences = std::make_unique<platform::Preferences>(
                *s.services.files, *s.log,
                s.services.files->PersistentDataPath() + robust::kPreferencesFile);
        }
        platform::Engine engine({"Main", {{"Main", content::AddServices}}}, std::move(s.services));
        engine.Start();
        engine.Frame(1.0f / 60);
        rps::Stats& stats = *engine.Service<rps::Stats>();
        platform::Preferences& prefs = engine.preferences();
        if (!s.log->lines.empty()) {
            ::_exit(4); // the previous child's files did not load
        }
        char mark = 'R';
        (void)!::write(report, &mark, 1);
        mark = 'S';
        // Bounded, and ends with the parent, so that no child outlives a failed test.
        for (int round = 0; round < 100000 && ::getppid() == parent; ++round) {
            const float n = stats.soloGameWins + 1;
            Fill(stats, n);
            stats.SaveSolo();
            stats.SaveDuo();
            for (const auto& [key, value] : Volumes(n)) {
                prefs.SetFloat(key, value);
            }
            prefs.Save();
            if (background) {
                // Nothing else holds a save back now: without this the rounds would only queue
                // up, and the kills meet a line of writes rather than rounds of them.
                static_cast<platform::BackgroundFiles&>(engine.files()).Finish();
            }
            (void)!::write(report, &mark, 1);
        }
    } catch (...) {
        ::_exit(3);
    }
    ::_exit(0);
}

struct Child {
    pid_t pid = -1;
    int report = -1;
};

Child StartChild(const std::filesystem::path& folder, bool background) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        SaveUntilKilled(folder, fds[1], parent, background);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

bool WaitFor(const Child& child, char mark) {
    char got = 0;
    while (::read(child.report, &got, 1) == 1) {
        if (got == mark) {
            return true;
        }
    }
    return false;
}

// Kills the child; true when SIGKILL was what ended it (not a failure of its own before).
bool Kill(const Child& child) {
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ::close(child.report);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The counter the file at path was saved with, or nothing when the file is not a whole save.
std::optional<float> SavedRecord(const std::string& path, bool solo) {
    const Bytes bytes = robust::ReadBytes(path);
    try {
        const float n =
            rps::ReadPlayerData(bytes, path).*
            (solo ? &rps::PlayerData::soloGameWins : &rps::PlayerData::playerOneGameWins);
        if (bytes == rps::WritePlayerData(solo ? SoloRecord(n) : DuoRecord(n))) {
            return n;
        }
    } catch (const platform::Error&) {
    }
    return std::nullopt;
}

std::optional<float> SavedVolumes(const std::string& path) {
    const Bytes bytes = robust::ReadBytes(path);
    try {
        const auto values =
            platform::ParsePreferences(std::string(bytes.begin(), bytes.end()), path);
        const auto n = values.find("MasterVolume");
        if (n != values.end() && values == Volumes(n->second)) {
            return n->second;
        }
    } catch (const platform::Error&) {
    }
    return std::nullopt;
}

// Saving in the frame, and saving on a thread of its own as the window does.
class CrashSafety : public ::testing::TestWithParam<bool> {};

TEST_P(CrashSafety, EveryFileIsWholeAfterAnyKill) {
    const bool background = GetParam();
    const int kKills = background ? 300 : 1000;
    robust::TempDir dir;
    const std::string solo = dir.File(rps::Stats::kSoloFile);
    const std::string duo = dir.File(rps::Stats::kDuoFile);
    const std::string volumes = dir.File(robust::kPreferencesFile);
    robust::WriteBytes(solo, rps::WritePlayerData(SoloRecord(0)));
    robust::WriteBytes(duo, rps::WritePlayerData(DuoRecord(0)));
    robust::WriteBytes(volumes, robust::BytesOf(platform::WritePreferences(Volumes(0))));

    // How long one round of saves takes here, so that the kills spread over whole rounds.
    constexpr int kTimedRounds = 20;
    Child first = StartChild(dir.path(), background);
    ASSERT_TRUE(WaitFor(first, 'R'));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimedRounds; ++i) {
        ASSERT_TRUE(WaitFor(first, 'S'));
    }
    const auto round = (std::chrono::steady_clock::now() - start) / kTimedRounds;
    ASSERT_TRUE(Kill(first));
    const auto longest = std::max<std::int64_t>(
        50, std::chrono::duration_cast<std::chrono::microseconds>(round).count() * 6 / 5);

    std::mt19937 random(20240601);
    std::uniform_int_distribution<std::int64_t> delay(0, longest);
    float soloBefore = 0;
    float duoBefore = 0;
    float volumesBefore = 0;
    int advanced = 0;
    int temporaryBeside = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const Child child = StartChild(dir.path(), background);
        ASSERT_TRUE(WaitFor(child, 'R')) << "kill " << kill << ": the child did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ASSERT_TRUE(Kill(child)) << "kill " << kill << ": the child failed on its own";

        const auto soloNow = SavedRecord(solo, true);
        const auto duoNow = SavedRecord(duo, false);
        const auto volumesNow = SavedVolumes(volumes);
        ASSERT_TRUE(soloNow && duoNow && volumesNow) << "kill " << kill << ": a file is not whole";
        ASSERT_GE(*soloNow, soloBefore) << "kill " << kill;
        ASSERT_GE(*duoNow, duoBefore) << "kill " << kill;
        ASSERT_GE(*volumesNow, volumesBefore) << "kill " << kill;
        advanced += *soloNow > soloBefore || *duoNow > duoBefore || *volumesNow > volumesBefore;
        for (const auto& [name, bytes] : robust::Contents(dir.path())) {
            temporaryBeside += name.ends_with(".new");
        }
        soloBefore = *soloNow;
        duoBefore = *duoNow;
        volumesBefore = *volumesNow;
    }
    RecordProperty("kills", kKills);
    RecordProperty("killsAfterProgress", advanced);
    RecordProperty("killsWithATemporaryBeside", temporaryBeside);
    // Without both, the kills never met a save half done and the test proved nothing.
    EXPECT_GT(advanced, kKills / 4);
    EXPECT_GT(temporaryBeside, 0);
}

INSTANTIATE_TEST_SUITE_P(Saves, CrashSafety, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& saves) {
                             return std::string(saves.param ? "OnAThreadOfTheirOwn" : "InTheFrame");
                         });

} // namespace
