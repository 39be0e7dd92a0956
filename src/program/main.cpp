#include "platform/FolderLock.hpp"
#include "platform/StartupTimes.hpp"
#include "platform/Version.hpp"
#include "program/CommandLine.hpp"
#include "program/PlayHeadless.hpp"
#include "program/PlayWindowed.hpp"
#include "program/Wiring.hpp"
#include "window/StartFailure.hpp"

#include <cstring>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sodium.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    platform::startup::Step("program loaded");
#if defined(__GLIBC__)
    // Rasters, sounds and their file images are megabytes each and short-lived; left to glibc,
    // the mapping threshold climbs past them after the first is freed and every later one stays
    // resident in some thread's heap. Kept mapped, each goes back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    app::CommandLine options;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        options = app::ParseCommandLine(arguments);
    } catch (const std::invalid_argument& e) {
        std::cerr << "rps-duel: " << e.what() << '\n' << app::CommandLineUsage();
        return 2;
    }
    // The join code is read: no other copy of it stays, not even the one others see in the
    // process's command line.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--code") {
            sodium_memzero(argv[i + 1], std::strlen(argv[i + 1]));
        }
    }
    for (std::string& a : arguments) {
        sodium_memzero(a.data(), a.size());
    }
    if (options.help) {
        std::cout << "RPS Duel: rock, paper, scissors, best of three.\n\n"
                  << app::CommandLineUsage();
        return 0;
    }
    if (options.version) {
        std::cout << "rps-duel " << app::Version() << '\n';
        return 0;
    }
    // A session played into a folder that cannot hold files would lose every save: headless it
    // is refused; in a window the player plays on, told on the screen that nothing is kept.
    std::string unsaved;
    try {
        app::PrepareDataFolder(options);
    } catch (const std::exception& e) {
        if (options.headless) {
            std::cerr << "rps-duel: " << e.what() << '\n';
            return 2;
        }
        unsaved = e.what();
        std::cerr << "rps-duel: " << unsaved << "; the game plays on, but nothing can be saved\n";
    }
    // Two copies on one folder would each save over the other's matches.
    platform::FolderLock lock;
    if (unsaved.empty()) {
        lock = platform::FolderLock(app::DataFolder(options));
        if (lock.state() == platform::FolderLock::State::HeldByOther) {
            const std::string line = "rps-duel: the game is already running with the data folder " +
                                     app::DataFolder(options).string() +
                                     "; close that one first, or give another with --data-dir";
            std::cerr << line << '\n';
            if (!options.headless) {
                app::ShowStartFailure(line, !options.screenshot.empty());
            }
            return 2;
        }
    }
    platform::startup::Step("command line, data folder");
    if (options.headless) {
        return app::PlayHeadless(options, std::cout, std::cerr);
    }
    try {
        return app::PlayWindowed(options, unsaved);
    } catch (const std::exception& e) {
        const std::string line = std::string("rps-duel: cannot go on: ") + e.what();
        std::cerr << line << '\n';
        app::ShowStartFailure(line, !options.screenshot.empty());
        return 1;
    }
}
