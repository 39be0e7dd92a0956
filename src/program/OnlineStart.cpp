#include "program/OnlineStart.hpp"

#include "online/OnlineService.hpp"

#include <ostream>

namespace app {

bool StartOnline(platform::Engine& engine, const CommandLine& options, int waitMs,
                 std::ostream& out, std::ostream& err) {
    if (!options.host && options.join.empty()) {
        return true;
    }
    online::OnlineSetup setup;
    setup.code = options.code;
    setup.waitMs = waitMs;
    if (options.host) {
        setup.role = online::Role::Host;
        setup.port = options.port;
    } else {
        const auto address = online::ParseAddress(options.join);
        if (!address) {
            err << "rps-duel: --join: \"" << options.join
                << "\" is not an address: give host, host:port or [IPv6]:port\n";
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
