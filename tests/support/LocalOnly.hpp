#pragma once

#include <cstdlib>
#include <string_view>

namespace rpstest {

namespace {

// Every game a test or a benchmark runs, in this process or started from it, keeps its traffic
// on this computer: it asks no router to forward a port and announces no match on the network
// the machine is on. The tests that play behind a router run their games in network namespaces
// of their own and lift it there ("env -u RPS_LOCAL_ONLY"). A run given RPS_LOCAL_ONLY=0 keeps
// it: for a person taking pictures of a screen inside such a namespace.
[[maybe_unused]] const bool kLocalOnly = [] {
    const char* given = std::getenv("RPS_LOCAL_ONLY");
    return given != nullptr && std::string_view(given) == "0"
               ? false
               : ::setenv("RPS_LOCAL_ONLY", "1", 1) == 0;
}();

} // namespace

} // namespace rpstest
