// Starting an online match: addresses the duel cannot use, names that take long to look up, and
// hosting from the screen while the command line already hosts.
#include "Headless.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using rpstest::HeadlessGame;

namespace {

using Clock = std::chrono::steady_clock;

// A network namespace of this test's own whose name service is an address that swallows every
// question: a resolver that never answers. Needs root; removed again at the end.
class DeafResolver {
public:
    DeafResolver() {
        name_ = "rps-dns" + std::to_string(::getpid() % 100000);
        const std::filesystem::path dir = "/etc/netns/" + name_;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "resolv.conf") << "nameserver 10.123.45.9\n";
        // The questions go out of one end of a cable whose other end has no address, to a
        // neighbour written in by hand so that no lookup of its own fails first.
        ok_ = Run("ip netns add " + name_) && Run(In() + "ip link set lo up") &&
              Run(In() + "ip link add deaf0 type veth peer name deaf1") &&
              Run(In() + "ip addr add 10.123.45.1/24 dev deaf0") &&
              Run(In() + "ip link set deaf0 up") && Run(In() + "ip link set deaf1 up") &&
              Run(In() + "ip neigh add 10.123.45.9 lladdr 02:00:00:00:00:09 dev deaf0");
    }
    ~DeafResolver() {
        Run("ip netns del " + name_);
        std::filesystem::remove_all("/etc/netns/" + name_);
    }
    DeafResolver(const DeafResolver&) = delete;
    DeafResolver& operator=(const DeafResolver&) = delete;
    bool ok() const { return ok_; }
    std::vector<std::string> Prefix() const { return {"ip", "netns", "exec", name_}; }

private:
    std::string In() const { return "ip netns exec " + name_ + " "; }
    static bool Run(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string name_;
    bool ok_ = false;
};

} // namespace

TEST(OnlineStart, AnIpv6AddressIsRefusedInWordsAtStartUp) {
    HeadlessGame join("frames 1\n", {"--join", "[::1]:47800", "--code", "ACDE3467"}, RPS_BINARY);
    EXPECT_EQ(join.Wait(), 2);
    EXPECT_NE(join.errors.find("Online play needs an IPv4 address"), std::string::npos)
        << join.errors;
}

TEST(OnlineStart, ANameThatIsNeverAnsweredHoldsNoFrameUp) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "network namespaces need root: run the suite as root";
    }
    DeafResolver resolver;
    ASSERT_TRUE(resolver.ok()) << "cannot set up the namespace";
    const auto start = Clock::now();
    HeadlessGame join("frames 3\ndump\nrealtime 60\ndump\n",
                      {"--join", "friend.example", "--code", "ACDE3467"}, RPS_BINARY,
                      resolver.Prefix());
    // A second of frames at the clock's pace, while the name is still being asked for.
    ASSERT_EQ(join.Wait(), 0) << join.errors;
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 4);
    ASSERT_EQ(join.dumps.size(), 2u);
    for (const auto& dump : join.dumps) {
        EXPECT_EQ(dump["online"]["link"], "looking up");
    }
}

// A host from the command line is the one the online screen shows, waiting on its port; once
// cancelled there, HOST A MATCH hosts anew on the same port, the old one's goodbye cut short.
TEST(OnlineStart, TheScreenShowsTheCommandLinesHostAndHostsAgainOnItsPort) {
    // A port free a moment ago: both the command line and the screen ask for this one.
    const std::uint16_t port = rpstest::SilentUdpPort().port();
    HeadlessGame host("until Menu\npress Splash\nframes 30\ndump\npress Cancel\nframes 5\n"
                      "press HostMatch\nframes 30\ndump\n",
                      {"--host", "--port", std::to_string(port), "--code", "ACDE3467"}, RPS_BINARY);
    ASSERT_EQ(host.Wait(), 0) << host.errors;
    ASSERT_EQ(host.dumps.size(), 2u);
    for (const auto& dump : host.dumps) {
        EXPECT_EQ(dump["scene"], "Online");
        EXPECT_EQ(dump["notice"], "");
        EXPECT_EQ(dump["online"]["link"], "waiting");
        EXPECT_EQ(dump["online"]["port"], port);
        EXPECT_EQ(dump["objects"]["HostView"]["active"], true);
        EXPECT_EQ(dump["objects"]["WaitingText"]["text"], "Waiting for a player\u2026");
    }
    EXPECT_EQ(host.dumps[0]["objects"]["CodeText"]["text"], "ACDE 3467") << "the command line's";
    EXPECT_NE(host.dumps[1]["objects"]["CodeText"]["text"], "ACDE 3467") << "a new one";
}
