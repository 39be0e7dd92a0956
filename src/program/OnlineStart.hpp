#pragma once

#include "platform/Engine.hpp"
#include "program/CommandLine.hpp"

#include <iosfwd>

namespace app {

// Starts the online duel the command line asks for (--host or --join), if any; the frames the
// runner plays may wait waitMs for the peer. Returns false after one line on err when it cannot
// start (a port in use, an address that is no address).
bool StartOnline(platform::Engine& engine, const CommandLine& options, int waitMs,
                 std::ostream& err);

} // namespace app
