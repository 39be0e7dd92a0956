/*
 * Runs the built game as a child process and checks which folder its pictures come from, then puts
 * the shipped desktop entry, metainfo and manual page through the tools that read them. Each test
 * has a TempDir of its own: it starts a command through Shell and judges the Outcome by exit
 * status and printed text. The picture tests also load the frame the game saved and look at one
 * pixel, where plain magenta tells the installed backdrop from the source tree's.
 */
#include "../support/Pixels.hpp"
#include "../support/TempDir.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using rpstest::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

// A file that is missing or empty gives an empty string, not an error.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status = -1;
    std::string output; // standard output and standard error together
};

Outcome Shell(const std::string& command, const TempDir& dir) {
    const fs::path log = dir.path() / "log.txt";
    // Standard output is sent to the log first and standard error then joins it, so the order of
    // the two redirections matters. Each call truncates the same log.txt, which is why its text is
    // copied into the Outcome.
    const int raw = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    // std::system returns a wait status, not the exit code, so it is unpacked here; -1 stands for
    // a command that did not exit normally.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(log)};
}

// One drawn frame of the program at `program`, written to shot.png, with no RPS_ASSETS to steer it.
Outcome Screenshot(const fs::path& program, const TempDir& dir) {
    return Shell("env -u RPS_ASSETS SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                     program.string() + "' --screenshot '" + dir.File("shot.png") +
                     "' --frames 1 --data-dir '" + dir.File("data") + "'",
                 dir);
}

// A copy of the built program under PREFIX/games, as `cmake --install` lays it out.
fs::path InstallProgram(const fs::path& prefix) {
    fs::create_directories(prefix / "games");
    fs::path program = prefix / "games" / "rps-duel";
    fs::copy_file(RPS_BINARY, program);
    return program;
}

// The source pictures under PREFIX/share/games/rps-duel, the backdrop swapped for plain magenta.
void InstallMagentaPictures(const fs::path& prefix) {
    const fs::path pictures = prefix / "share" / "games" / "rps-duel";
    fs::create_directories(pictures.parent_path());
    fs::copy(RPS_ASSETS_DIR, pictures, fs::copy_options::recursive);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game is started.
    std::ofstream(pictures / "backdrop.svg", std::ios::trunc)
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="9" viewBox="0 0 16 9">)"
        << R"(<rect width="16" height="9" fill="#ff00ff"/></svg>)";
}

SDL_Color CornerOf(const std::string& png) {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> shot(IMG_Load(png.c_str()),
                                                                  SDL_FreeSurface);
    if (!shot) {
        ADD_FAILURE() << "no picture " << png << ": " << IMG_GetError();
        // This zero colour is not magenta, which is just what the build tree test expects; the
        // failure recorded above keeps that test from passing without a picture.
        return {};
    }
    // Four pixels in from the left and bottom edges: in a picture 720 high that is x 4, y 715.
    return rpstest::PixelAt(*shot, 4, shot->h - 5);
}

bool IsMagenta(SDL_Color c) {
    return c.r == 255 && c.g == 0 && c.b == 255;
}

TEST(InstalledProgram, DrawsThePicturesInstalledBesideIt) {
    TempDir dir;
    const fs::path prefix = dir.path() / "prefix";
    const fs::path program = InstallProgram(prefix);
    InstallMagentaPictures(prefix);
    const Outcome run = Screenshot(program, dir);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("missing picture")));
    EXPECT_TRUE(IsMagenta(CornerOf(dir.File("shot.png")))) << "the backdrop came from elsewhere";
}

TEST(InstalledProgram, WithoutItsPicturesNamesTheInstalledFolderAndNeverReadsTheSourceTree) {
    TempDir dir;
    const fs::path prefix = dir.path() / "prefix";
    const Outcome run = Screenshot(InstallProgram(prefix), dir);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("missing picture " +
                                      (prefix / "share/games/rps-duel/backdrop.svg").string()));
    EXPECT_THAT(run.output, Not(HasSubstr(RPS_ASSETS_DIR)));
}

TEST(BuildTreeProgram, DrawsTheSourceTreesPictures) {
    TempDir dir;
    const Outcome run = Screenshot(RPS_BINARY, dir);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("missing picture")));
    EXPECT_FALSE(IsMagenta(CornerOf(dir.File("shot.png"))));
}

// What desktops and software centres read must pass their validators without a single warning.
TEST(ShippedFiles, DesktopEntryAndMetainfoValidateWithoutAWarning) {
    TempDir dir;
    const Outcome desktop =
        Shell(std::string("desktop-file-validate '") + RPS_DESKTOP_FILE + "'", dir);
    EXPECT_EQ(desktop.status, 0);
    // A warning can leave the exit status at zero, so the output has to be empty too.
    EXPECT_EQ(desktop.output, "");
    const Outcome metainfo = Shell(
        std::string("appstreamcli validate --no-net --explain '") + RPS_METAINFO_FILE + "'", dir);
    EXPECT_EQ(metainfo.status, 0) << metainfo.output;
    EXPECT_THAT(metainfo.output, Not(HasSubstr("W:"))) << metainfo.output;
    EXPECT_THAT(metainfo.output, Not(HasSubstr("E:"))) << metainfo.output;
}

TEST(ShippedFiles, ManualPageRendersCleanlyAndListsEveryOptionOfTheHelp) {
    TempDir dir;
    const Outcome page =
        Shell(std::string("MANWIDTH=100 man --warnings -l '") + RPS_MAN_PAGE + "'", dir);
    ASSERT_EQ(page.status, 0) << page.output;
    EXPECT_THAT(page.output, Not(HasSubstr("warning"))) << page.output;
    const Outcome help = Shell(std::string("'") + RPS_BINARY + "' --help", dir);
    ASSERT_EQ(help.status, 0);
    std::istringstream words(help.output);
    int options = 0;
    for (std::string word; words >> word;) {
        // Cuts an option out of its usage brackets: "[--seed]" has its hyphens at 1, becomes
        // "--seed]" and then loses the closing bracket. Words without two hyphens in a row are
        // skipped.
        const auto start = word.find("--");
        if (start == std::string::npos) {
            continue;
        }
        std::string option = word.substr(start);
        option.erase(option.find_last_not_of("])|") + 1);
        ++options;
        // The page writes its hyphens as \-, so they come out as the plain ones the help prints.
        EXPECT_THAT(page.output, HasSubstr(option)) << option;
    }
    // Without this floor a help text naming no options would pass, as the loop would have checked
    // nothing. An option printed twice counts twice.
    EXPECT_GE(options, 12);
}

} // namespace
