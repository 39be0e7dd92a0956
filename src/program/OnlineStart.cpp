#include "program/OnlineStart.hpp"

#include "online/OnlineService.hpp"

#include <algorithm>
#include <ostream>
#include <sodium.h>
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
    // The options live as long as the program, so their copy of the code goes once taken;
    // the object itself is main's and not const.
    auto& code = const_cast<std::string&>(options.code);
    sodium_memzero(code.data(), code.size());
    code.clear();
    setup.waitMs = waitMs;
    if (options.host) {
        setup.role = online::Role::Host;
        setup.port = options.port;
        // What the host view would show about the router, on one line.
        setup.onRouterAnswer = [&err](const std::string& line) {
            std::string flat = line;
            std::replace(flat.begin(), flat.end(), '\n', ' ');
            err << "rps-duel: " << flat << '\n';
        };
    } else {
        const auto address = online::ParseAddress(options.join);
        if (!address) {
            return fail("--join: " + online::AddressProblem(options.join) +
                        ": give host or host:port, the host an IPv4 address or a name");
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
