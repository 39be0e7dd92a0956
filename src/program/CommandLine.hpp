#pragma once

#include "online/Address.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string script;                  // --script FILE, "-" for standard input
    std::string dataDir;                 // --data-dir DIR; empty: the per-user folder
    std::optional<std::uint64_t> seed;   // --seed N
    std::optional<bool> fullscreen;      // --fullscreen / --windowed; empty: as last time
    std::string font;                    // --font FILE; empty: found through fontconfig
    std::string screenshot;              // --screenshot FILE
    int frames = 0;                      // --frames N, with --screenshot or --autoplay
    bool autoplay = false;               // --autoplay
    std::optional<std::string> adGameId; // --ad-game-id ID, checked by the ad service
    bool host = false;                   // --host: host an online duel
    std::string join;                    // --join ADDR[:PORT]: join one
    // --port N, the host's UDP port
    std::uint16_t port = online::kDefaultPort;
    std::string code; // --code CODE, the join code (normalised)
};

// Parses argv; throws std::invalid_argument with a one-line reason on a bad option or value.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text printed by --help.
std::string CommandLineUsage();

} // namespace app
