#include "program/OnlineStart.hpp"

#include "online/OnlineService.hpp"

#include <ostream>
#include <string>

namespace app {

bool StartOnline(platform::Engine& engine, const CommandLine& options, int waitMs,
                 std::ostream& out, std::ostream& err) {
    if (!options.host && options.join.empty()) {
        return true;
    }
    // One line for the terminal, and the same on the menu, where the window's player reads how
    // the last online match ended: headless, the run then ends; in the window the game goes on.
    const auto fail = [&](const std::string& why) {
        err << "rps-duel: " << why << '\n';
        online::OnlineService::Notice(engine) = why;
        return false;
    };
    online::OnlineSetup setup;
    setup.code = options.code;
    setup.waitMs = waitMs;
    if (options.host) {
        setup.role = online::Role::Host;
        setup.port = options.port;
    } else {
        const auto address = online::ParseAddress(options.join);
        if (!address) {
            return fail("--join: \"" + options.join +
                        "\" is not an address: give host, host:port or [IPv6]:port");
        }
        setup.role = online::Role::Join;
        setup.address = *address;
    }
    try {
        const online::OnlineService& started = online::OnlineService::Start(engine, setup);
        if (options.host) {
            out << "Hosting on UDP port " << started.setup().port << std::endl;
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return true;
}

} // namespace app
