/*
 * Parses the command line and takes the first choice that applies: help, version, a headless run,
 * or else the windowed game, whose status becomes the program's.
 */
#include "app/Game.hpp"
#include "app/Options.hpp"
#include "app/Runner.hpp"
#include "app/Version.hpp"

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    app::Options options;
    try {
        // argv[0], the program's name, is skipped. Bad arguments end with status 2 and the usage
        // on stderr.
        options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "rps-duel: " << e.what() << '\n' << app::Usage();
        return 2;
    }
    if (options.help) {
        std::cout << "RPS Duel: rock, paper, scissors, best of three.\n\n" << app::Usage();
        return 0;
    }
    if (options.version) {
        std::cout << "rps-duel " << app::Version() << '\n';
        return 0;
    }
    if (options.headless) {
        return app::RunHeadless(options, std::cout, std::cerr);
    }
    return app::RunGame(options);
}
