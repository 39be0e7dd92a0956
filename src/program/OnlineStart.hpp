#pragma once

#include "platform/Engine.hpp"
#include "program/CommandLine.hpp"

#include <iosfwd>

namespace app {

// Starts the online duel the command line asks for (--host or --join), if any; the frames the
// runner plays may wait waitMs for the peer. A host tells out the port it listens on in one
// line ("Hosting on UDP port N"), which --port 0 leaves to the system. When it cannot start (a
// port in use, an address that is no address) it says why in one line on err and in the online
// notice the menu shows, and returns false.
bool StartOnline(platform::Engine& engine, const CommandLine& options, int waitMs,
                 std::ostream& out, std::ostream& err);

} // namespace app
