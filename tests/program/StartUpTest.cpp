/*
 * Starts the built game in awkward surroundings (a data folder that cannot be made or is already
 * locked, no HOME, unreadable fonts, settings in their former place, foreign cache entries) and
 * checks its exit status, its messages and the files it leaves. Most tests go through Program,
 * which returns both output streams as an Outcome; the message box test starts the game itself, as
 * it needs a real X display and a process left running. A FolderLock held by the test plays the
 * part of another running copy. Launches that share a TempDir share its cache, so their order can
 * matter.
 */
#include "../support/Pixels.hpp"
#include "../support/TempDir.hpp"
#include "diskcache/DiskCache.hpp"
#include "platform/FolderLock.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rpstest::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

// A missing file reads as an empty string, so a check that expects empty text cannot tell it from
// an empty file.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string errors;
};

// The program run with ENV before it (as `env` takes it: every -u NAME before the NAME=VALUE,
// already quoted)
// and these arguments, from the folder dir/cwd, its output kept in dir. The window draws in
// memory and the sound goes nowhere; the cache is the test's own unless ENV names another.
Outcome Program(const TempDir& dir, const std::string& env, const std::string& arguments) {
    // The game starts in a folder of its own that begins empty, so a test can show that nothing
    // was written to the working directory by finding it still empty. Calling this again for a
    // later launch does no harm.
    fs::create_directories(dir.path() / "cwd");
    const std::string command = "cd '" + dir.File("cwd") + "' && env " + env +
                                " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CACHE_HOME='" +
                                dir.File("cache") + "' '" + RPS_BINARY + "' " + arguments + " >'" +
                                dir.File("out.txt") + "' 2>'" + dir.File("err.txt") +
                                "' </dev/null";
    const int raw = std::system(command.c_str());
    // A status of -1 means the shell did not exit normally. Both files are overwritten by the next
    // launch from the same folder, so their text is copied out now.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir.File("out.txt")),
            Slurp(dir.File("err.txt"))};
}

// Counts newlines, so a last line without one is not counted: "a\nb" gives 1.
long Lines(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// On failure this records a test failure and returns null, so callers must check the pointer
// before using it but need not report anything themselves.
SurfacePtr Picture(const std::string& png) {
    SurfacePtr picture(IMG_Load(png.c_str()), SDL_FreeSurface);
    if (!picture) {
        ADD_FAILURE() << "no picture " << png << ": " << IMG_GetError();
    }
    return picture;
}

// The size, pitch and format must match before the bytes are compared: the comparison reads pitch
// times height bytes from both surfaces and would run past the end of a smaller one. Bytes that
// pad a row count as well.
bool SamePixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h || a.pitch != b.pitch || a.format->format != b.format->format) {
        return false;
    }
    return std::memcmp(a.pixels, b.pixels, static_cast<std::size_t>(a.pitch) * a.h) == 0;
}

// Everything under a folder, as "name: bytes" lines, to tell that nothing changed.
std::string Listing(const fs::path& folder) {
    std::string listing;
    // With the error code, a folder that cannot be opened gives an empty listing instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        listing += entry.path().lexically_relative(folder).string();
        if (entry.is_regular_file()) {
            listing += ": " + Slurp(entry.path());
        }
        listing += '\n';
    }
    return listing;
}

// A home that cannot hold the data folder, even for root: a file where the folder would go.
TEST(StartUp, AWindowWithoutAUsableDataFolderPlaysOnInMemoryAndSaysSoOnTheScreen) {
    TempDir dir;
    const std::string file = dir.File("a-file");
    std::ofstream(file) << "not a folder";
    // The first case reaches the bad folder through HOME, with both XDG variables unset so that
    // they cannot lead elsewhere; the second names it on the command line.
    const struct {
        const char* name;
        std::string env;
        std::string dataDir;
        std::string named; // the folder the line names
    } cases[] = {
        {"a home that is a file", "-u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME='" + file + "'", "",
         file + "/.local/share/rps-duel"},
        {"a data folder under a file", "", "--data-dir '" + file + "/data'", file + "/data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends in an open "--frames " so that each launch below can append its own count. The
        // fixed seed lets the longer run repeat the shorter one's play.
        const std::string play = c.dataDir +
                                 " --autoplay --seed 3 --ad-game-id none --screenshot '" +
                                 dir.File("shot.png") + "' --frames ";
        // Early on, the notice shows along the bottom of the screen.
        const Outcome early = Program(dir, c.env, play + "300");
        ASSERT_EQ(early.status, 0) << early.errors;
        EXPECT_THAT(early.errors, HasSubstr(c.named));
        EXPECT_THAT(early.errors, HasSubstr("nothing can be saved"));
        // One line for the whole run: the failure must not be reported again at each attempt to
        // save.
        EXPECT_EQ(Lines(early.errors), 1) << early.errors;
        if (auto shot = Picture(dir.File("shot.png"))) {
            // The notice is known by its colour, strong red with little green, at a point 8 pixels
            // from the left and bottom edges.
            const SDL_Color bar = rpstest::PixelAt(*shot, 8, shot->h - 8);
            EXPECT_GT(bar.r, 100) << "no notice along the bottom";
            EXPECT_LT(bar.g, 60);
        }
        // Matches are played and recorded in memory, without a further word, and nothing is
        // written anywhere.
        const Outcome later = Program(dir, c.env, play + "3000");
        ASSERT_EQ(later.status, 0) << later.errors;
        EXPECT_THAT(later.out, HasSubstr("match"));
        EXPECT_EQ(Lines(later.errors), 1) << later.errors;
        if (auto shot = Picture(dir.File("shot.png"))) {
            const SDL_Color corner = rpstest::PixelAt(*shot, 8, shot->h - 8);
            EXPECT_FALSE(corner.r > 100 && corner.g < 60) << "the notice stays";
        }
        EXPECT_EQ(Slurp(file), "not a folder");
        // An empty working folder shows that the game did not fall back to a relative path when
        // its data folder failed.
        EXPECT_TRUE(fs::is_empty(dir.path() / "cwd"));
    }
}

TEST(StartUp, ASecondCopyOnTheSameDataFolderSaysSoInOneLineAndExitsLeavingTheFilesAlone) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    std::ofstream(data / "SinglePlayerStats.dat") << "the first copy's";
    // The script plays until a result is shown and then runs on for 600 frames, so the copy that
    // is allowed to start has a match to save.
    std::ofstream(dir.File("script.rps")) << "until Menu\npress OnePlayer\npress Rock\n"
                                             "until ResultScene\nframes 600\n";
    const std::string folder = "--data-dir '" + data.string() + "' ";
    const std::string headless =
        folder + "--headless --ad-game-id none --script '" + dir.File("script.rps") + "'";
    {
        // The first copy, as far as the folder can tell.
        const platform::FolderLock first(data);
        // If the lock were not held, the launches below would start as ordinary first copies and
        // the test would prove nothing.
        ASSERT_EQ(first.state(), platform::FolderLock::State::Held);
        for (const std::string& arguments :
             {headless, folder + "--windowed --ad-game-id none", folder + "--autoplay"}) {
            SCOPED_TRACE(arguments);
            const Outcome second = Program(dir, "", arguments);
            EXPECT_EQ(second.status, 2);
            EXPECT_THAT(second.errors,
                        HasSubstr("already running with the data folder " + data.string()));
            EXPECT_EQ(Lines(second.errors), 1) << second.errors;
            // Compares names and contents together, so a changed statistics file and any extra
            // file both fail here.
            EXPECT_EQ(Listing(data), "SinglePlayerStats.dat: the first copy's\n");
        }
    }
    // Once the first has gone, the next copy plays and saves.
    fs::remove(data / "SinglePlayerStats.dat");
    // The lock was released at the end of the block above, and the statistics file was removed, so
    // finding that file again proves that this launch wrote it.
    const Outcome next = Program(dir, "", headless);
    EXPECT_EQ(next.status, 0) << next.errors;
    EXPECT_TRUE(fs::exists(data / "SinglePlayerStats.dat"));
}

// An X server of the test's own, on a display it picks itself; stopped with the object.
class XServer {
public:
    // Forks Xvfb with the write end of a pipe as its -displayfd and waits until the server has
    // sent its display number. If the pipe, the fork or the exec fails, display() stays empty, and
    // the caller has to check for that.
    XServer() {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            // The descriptor stays open across the exec, because pipe() does not mark it
            // close-on-exec, so its number still means the same pipe to Xvfb.
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                     "800x600x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes the number and its newline in two writes, and dies if the second one finds
        // the pipe closed: read up to the newline before closing it.
        std::string number;
        char c = 0;
        // Stops at the newline, at the end of the pipe or after 16 characters. The parent has
        // closed its own write end, without which a server that died early would leave this read
        // waiting for ever.
        while (number.size() < 16 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        // Only a number ended by its newline counts, so one cut short by a dying server is
        // dropped. Reading "99" and a newline gives ":99".
        if (c == '\n' && !number.empty()) {
            display_ = ":" + number;
        }
    }
    ~XServer() {
        // The check matters after a failed fork: pid_ is then -1, and kill with -1 signals every
        // process the user may signal. The wait that follows reaps the server so that no zombie is
        // left.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would stop the same process a second time, when its number might already belong to
    // another.
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Started from a desktop, nobody reads the standard error stream: the refusal is a message box.
TEST(StartUp, ASecondCopyInAWindowSaysWhyInAMessageBox) {
    TempDir dir;
    const XServer x;
    ASSERT_FALSE(x.display().empty()) << "no Xvfb";
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    const platform::FolderLock first(data);
    // The ampersand lets the shell return while the game still runs, and $! gives the game's own
    // process number because env replaces itself with the program. SDL_VIDEODRIVER is unset so
    // that a dummy driver set for the test run cannot keep the window off the X server.
    const std::string game = "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy DISPLAY=" + x.display() +
                             " '" + RPS_BINARY + "' --data-dir '" + data.string() + "' 2>'" +
                             dir.File("err.txt") + "' & echo $! >'" + dir.File("pid") + "'";
    // This status tells only that the shell wrote the process number; how the game fares shows in
    // the window list and err.txt.
    ASSERT_EQ(std::system(game.c_str()), 0);
    bool boxShown = false;
    const std::string look = "xwininfo -display " + x.display() + " -root -tree 2>/dev/null >'" +
                             dir.File("windows.txt") + "'";
    // Polls every 100 milliseconds up to 100 times, so it waits at least ten seconds before giving
    // up, and stops as soon as the box is seen.
    for (int tries = 0; tries < 100 && !boxShown; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        boxShown = std::system(look.c_str()) == 0 &&
                   Slurp(dir.File("windows.txt")).find("\"RPS Duel\"") != std::string::npos;
    }
    // The game is stopped before the checks, as nobody is there to close its message box. It is
    // the shell's child, not this process's, so it cannot be waited for here.
    const pid_t game_pid = std::stoi(Slurp(dir.File("pid")));
    ::kill(game_pid, SIGTERM);
    EXPECT_TRUE(boxShown) << Slurp(dir.File("windows.txt"));
    EXPECT_THAT(Slurp(dir.File("err.txt")), HasSubstr("already running"));
}

TEST(StartUp, AFontThatCannotBeReadFallsBackToTheDefaultOneWithOneLine) {
    TempDir dir;
    // The explicit length of 9 keeps the whole string: built from the literal alone, it would end
    // at the zero byte, after two.
    std::ofstream(dir.File("noise.ttf"), std::ios::binary)
        << std::string("\x13\x7f\x00\xffnoise", 9);
    fs::create_directories(dir.path() / "a-folder.ttf");
    // Ends in an open "--screenshot ", so the quoted file name must come straight after it.
    const std::string shot = " --seed 4 --ad-game-id none --frames 260 --data-dir '" +
                             dir.File("data") + "' --screenshot ";
    // A first launch, with nothing in the cache yet, draws a frame or two differently.
    ASSERT_EQ(Program(dir, "", shot + "'" + dir.File("plain.png") + "'").status, 0);
    // This second launch finds the cache the first one filled and replaces its picture, so the
    // reference is drawn under the same conditions as the fallback runs.
    const Outcome plain = Program(dir, "", shot + "'" + dir.File("plain.png") + "'");
    ASSERT_EQ(plain.status, 0) << plain.errors;
    const auto expected = Picture(dir.File("plain.png"));
    ASSERT_TRUE(expected);
    // Three ways to fail: no such file, a file that holds no font, and a folder with a font's
    // name.
    for (const char* font : {"missing.ttf", "noise.ttf", "a-folder.ttf"}) {
        SCOPED_TRACE(font);
        const Outcome run = Program(dir, "",
                                    "--font '" + dir.File(font) + "'" + shot + "'" +
                                        dir.File("fallback.png") + "'");
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_THAT(run.errors, HasSubstr("cannot open font " + dir.File(font)));
        EXPECT_THAT(run.errors, HasSubstr("default font"));
        EXPECT_EQ(Lines(run.errors), 1) << run.errors;
        const auto drawn = Picture(dir.File("fallback.png"));
        ASSERT_TRUE(drawn);
        EXPECT_TRUE(SamePixels(*expected, *drawn)) << "the texts are not drawn as by default";
    }
}

TEST(StartUp, TheSettingsMoveOnceFromTheDataFolderToTheConfigFolderKeepingTheirValues) {
    const struct {
        const char* name;
        // A leading "@" stands for the test's folder, which does not exist until the loop runs:
        // "@/xdg" becomes that folder's path followed by "/xdg". A value without it is passed on
        // as written.
        std::string xdgConfig; // "" for unset
        fs::path config;       // where the settings end up, under the test's folder
    } cases[] = {
        {"unset", "", "home/.config/rps-duel/preferences.json"},
        {"absolute", "@/xdg", "xdg/rps-duel/preferences.json"},
        {"relative, so ignored", "xdg", "home/.config/rps-duel/preferences.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so that every move starts from settings still in the data
        // folder.
        TempDir dir;
        const fs::path data = dir.path() / "home/.local/share/rps-duel";
        fs::create_directories(data);
        std::ofstream(data / "preferences.json") << R"({"ComputerStyle": 1, "MusicVolume": 0.25})";
        std::string env = "-u XDG_DATA_HOME ";
        if (c.xdgConfig.empty()) {
            env += "-u XDG_CONFIG_HOME";
        } else {
            env += "XDG_CONFIG_HOME='" +
                   (c.xdgConfig[0] == '@' ? dir.path().string() + c.xdgConfig.substr(1)
                                          : c.xdgConfig) +
                   "'";
        }
        env += " HOME='" + dir.File("home") + "'";
        std::ofstream(dir.File("script.rps")) << "frames 2\ndump\n";
        const std::string arguments = "--headless --script '" + dir.File("script.rps") + "'";
        // The first launch moves the file; the second has to find the values in the new place
        // without putting the old file back.
        for (int launch = 1; launch <= 2; ++launch) {
            SCOPED_TRACE(launch);
            const Outcome run = Program(dir, env, arguments);
            ASSERT_EQ(run.status, 0) << run.errors;
            EXPECT_EQ(run.errors, "");
            // Parsing the whole of standard output also demands that the dump is the only thing
            // printed there.
            const auto dump = nlohmann::json::parse(run.out);
            // The stored 1 shows up as "clever" in the running game, so the settings were read and
            // not just moved.
            EXPECT_EQ(dump["CleverComputer"]["style"], "clever");
            EXPECT_FALSE(fs::exists(data / "preferences.json"));
            const auto kept = nlohmann::json::parse(Slurp(dir.path() / c.config));
            EXPECT_EQ(kept["ComputerStyle"], 1);
            EXPECT_EQ(kept["MusicVolume"], 0.25);
        }
        // Had the relative "xdg" been used, it would have been resolved from this folder and left
        // something here.
        EXPECT_TRUE(fs::is_empty(dir.path() / "cwd"));
    }
}

TEST(StartUp, WithoutHomeNothingLandsInTheFolderTheGameWasStartedFrom) {
    TempDir dir;
    // With HOME gone, the XDG folders are what is left to lead the game to a place for its files.
    const Outcome run = Program(dir,
                                "-u HOME XDG_DATA_HOME='" + dir.File("data") +
                                    "' XDG_CONFIG_HOME='" + dir.File("config") + "'",
                                "--headless --autoplay --seed 2 --frames 1500");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(fs::exists(dir.path() / "data/rps-duel/SinglePlayerStats.dat"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "cwd"));
}

TEST(StartUp, TheWindowRemovesOtherVersionsCacheEntriesAndKeepsItsOwn) {
    TempDir dir;
    const fs::path cache = dir.path() / "cache/rps-duel";
    fs::create_directories(cache / "art");
    // The ending of this name differs from the running build's tag, which marks the entry as
    // another version's.
    const fs::path old = cache / "art/0123456789abcdef-10x10-0badf00d";
    std::ofstream(old) << std::string(4096, 'x');
    const Outcome run = Program(dir, "",
                                "--ad-game-id none --frames 2 --data-dir '" + dir.File("data") +
                                    "' --screenshot '" + dir.File("shot.png") + "'");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_FALSE(fs::exists(old));
    int own = 0;
    for (const auto& entry : fs::recursive_directory_iterator(cache)) {
        // Adds 1 for each regular file whose name ends in this build's tag, and 0 for the rest.
        own += entry.is_regular_file() && entry.path().string().ends_with("-" + app::BuildTag());
    }
    // Shows that the clean-up did not simply empty the cache: entries made by this very launch
    // must still be there.
    EXPECT_GT(own, 0);
}

} // namespace
