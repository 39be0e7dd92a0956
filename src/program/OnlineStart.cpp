#include "program/OnlineStart.hpp"

#include "online/OnlineService.hpp"

#include <algorithm>
#include <ostream>
#include <sodium.h>

namespace app {

bool StartOnline(platform::Engine& engine, const CommandLine& options, int waitMs,
                 std::ostream& out, std::ostream& err) {
    if (!options.host && options.join.empty()) {
        return true;
    }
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
            err << "rps-duel: --join: " << online::AddressProblem(options.join)
                << ": give host or host:port, the host an IPv4 address or a name\n";
            return false;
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
        err << "rps-duel: " << e.what() << '\n';
        return false;
    }
    return true;
}

} // namespace app
