#include "platform/Version.hpp"
#include "program/CommandLine.hpp"
#include "program/PlayHeadless.hpp"
#include "program/PlayWindowed.hpp"
#include "program/Wiring.hpp"

#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <stdexcept>
#include <string>
#include <vector>

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Rasters, sounds and their file images are megabytes each and short-lived; left to glibc,
    // the mapping threshold climbs past them after the first is freed and every later one stays
    // resident in some thread's heap. Kept mapped, each goes back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    app::CommandLine options;
    try {
        options = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "rps-duel: " << e.what() << '\n' << app::CommandLineUsage();
        return 2;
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
