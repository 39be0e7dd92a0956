#include "platform/Version.hpp"
#include "program/CommandLine.hpp"
#include "program/PlayHeadless.hpp"
#include "program/PlayWindowed.hpp"
#include "program/Wiring.hpp"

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
    // Refused before any window opens: a session played into a folder that cannot hold files
    // would lose every save.
    try {
        app::PrepareDataFolder(options);
    } catch (const std::exception& e) {
        std::cerr << "rps-duel: " << e.what() << '\n';
        return 2;
    }
    if (options.headless) {
        return app::PlayHeadless(options, std::cout, std::cerr);
    }
    return app::PlayWindowed(options);
}
