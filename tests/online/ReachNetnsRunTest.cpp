#include "DuelScripts.hpp"
#include "Headless.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <thread>

using rpstest::HeadlessGame;

namespace {

std::string In(const std::string& ns) {
    return "ip netns exec " + ns + " ";
}

bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        ::pclose(pipe);
    }
    return out;
}

bool Root() {
    return ::geteuid() == 0;
}

// Why the home network cannot be built here, or empty when it can.
std::string Unavailable() {
    if (!Root()) {
        return "network namespaces need root: run the suite as root to play behind a router";
    }
    if (!std::filesystem::exists("/usr/sbin/miniupnpd")) {
        return "no /usr/sbin/miniupnpd (Debian's miniupnpd-nftables) to play the router";
    }
    if (!Run("command -v nft")) {
        return "no nft (Debian's nftables) for the router's firewall";
    }
    return "";
}

// The STUN server of the router's provider, on the internet side: it answers each binding
// request with the address the request came from (MAPPED-ADDRESS and XOR-MAPPED-ADDRESS). The
// router's own address outside is a private one, as all addresses here are, and miniupnpd
// forwards ports from such an address only once STUN shows nothing filters in front of it.
class StunServer {
public:
    explicit StunServer(const std::string& ns) {
        // A thread's network namespace is its own: the socket is made in the namespace's.
        std::thread maker([&] {
            const int nsFd = ::open(("/var/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
            if (nsFd < 0 || ::setns(nsFd, CLONE_NEWNET) != 0) {
                return;
            }
            ::close(nsFd);
            fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in any{};
            any.sin_family = AF_INET;
            any.sin_port = htons(3478);
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
                ::close(fd_);
                fd_ = -1;
            }
        });
        maker.join();
        if (fd_ >= 0) {
            thread_ = std::thread([this] { Serve(); });
        }
    }
    ~StunServer() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    StunServer(const StunServer&) = delete;
    StunServer& operator=(const StunServer&) = delete;

    bool ok() const { return fd_ >= 0; }

private:
    void Serve() {
        while (!stop_) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) {
                continue;
            }
            std::uint8_t in[1500];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t got =
                ::recvfrom(fd_, in, sizeof in, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (got < 20 || in[0] != 0 || in[1] != 1) {
                continue; // not a binding request
            }
            const std::uint32_t ip = ntohl(from.sin_addr.s_addr);
            const std::uint16_t port = ntohs(from.sin_port);
            const auto put16 = [](std::uint8_t* p, std::uint32_t v) {
                p[0] = static_cast<std::uint8_t>(v >> 8);
                p[1] = static_cast<std::uint8_t>(v);
            };
            const auto put32 = [&](std::uint8_t* p, std::uint32_t v) {
                put16(p, v >> 16);
                put16(p + 2, v & 0xffff);
            };
            std::uint8_t out[44] = {};
            put16(out, 0x0101);               // binding success
            put16(out + 2, 24);               // two attributes of 12 bytes
            std::memcpy(out + 4, in + 4, 16); // magic cookie and transaction
            put16(out + 20, 0x0001);          // MAPPED-ADDRESS
            put16(out + 22, 8);
            out[25] = 1; // IPv4
            put16(out + 26, port);
            put32(out + 28, ip);
            put16(out + 32, 0x0020); // XOR-MAPPED-ADDRESS
            put16(out + 34, 8);
            out[37] = 1;
            put16(out + 38, port ^ 0x2112);
            put32(out + 40, ip ^ 0x2112A442);
            ::sendto(fd_, out, sizeof out, 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
        }
    }

    int fd_ = -1;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// A home network of this test's own, in network namespaces: two computers on a LAN bridged in
// a router namespace (10.8x.<n>.1 the router, .2 the host, .3 a second computer), the router's
// outside at 10.12x.<n>.1, and a computer on the internet side at 10.12x.<n>.2, which also
// runs the STUN server. The router forwards from the LAN out with masquerading and lets nothing in
// but answers and what miniupnpd maps. Nothing leaves the namespaces; all are removed at the
// end, miniupnpd stopped by its own process id.
class HomeNetwork {
public:
    explicit HomeNetwork(bool upnp, bool router = true) {
        // Names and networks of this process alone, so that tests in parallel never meet.
        const int id = ::getpid() % 100000;
        const std::string low = std::to_string(id % 250) + ".";
        base_ = "rpsu" + std::to_string(id);
        lan_ = "10." + std::to_string(80 + id / 250 % 40) + "." + low;
        wan_ = "10." + std::to_string(120 + id / 250 % 40) + "." + low;
        ok_ = Build() && (!router || StartRouter(upnp));
    }
    ~HomeNetwork() {
        if (router_ > 0) {
            ::kill(router_, SIGTERM);
            // miniupnpd removes its mappings on its way out; a second later it is killed.
            for (int i = 0; i < 100 && ::waitpid(router_, nullptr, WNOHANG) == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ::kill(router_, SIGKILL);
            ::waitpid(router_, nullptr, 0);
        }
        stun_.reset();
        for (const char* s : {"r", "h", "l", "w"}) {
            Run("ip netns del " + base_ + s);
        }
    }
    HomeNetwork(const HomeNetwork&) = delete;
    HomeNetwork& operator=(const HomeNetwork&) = delete;

    bool ok() const { return ok_; }
    std::string routerLog() const {
        std::ifstream in(dir_.File("miniupnpd.log"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The router's forwarding rules for the UDP port, as miniupnpd made them.
    std::string Forwarded(std::uint16_t port) const {
        const std::string rules =
            Output(In(Ns("r")) + "nft list chain inet filter prerouting_miniupnpd");
        std::istringstream lines(rules);
        std::string found;
        for (std::string line; std::getline(lines, line);) {
            if (line.find("dport " + std::to_string(port)) != std::string::npos) {
                found += line + "\n";
            }
        }
        return found;
    }
    // Waits at most `limit` for the router to forward the port (or, with `present` false, to
    // forward it no more).
    bool AwaitForwarded(std::uint16_t port, bool present, std::chrono::seconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Forwarded(port).empty() != present) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Games started in the host's or the second LAN computer's namespace ask the router and
    // announce, as a player's would; the internet side's needs neither.
    std::vector<std::string> Host() const { return Reaching("h"); }
    std::vector<std::string> Lan() const { return Reaching("l"); }
    std::vector<std::string> Internet() const { return {"ip", "netns", "exec", Ns("w")}; }
    std::string hostIp() const { return lan_ + "2"; }
    std::string routerOutside() const { return wan_ + "1"; }

private:
    std::string Ns(const char* s) const { return base_ + s; }
    std::vector<std::string> Reaching(const char* s) const {
        return {"ip", "netns", "exec", Ns(s), "env", "-u", "RPS_LOCAL_ONLY"};
    }
    bool Veth(const char* inner, const std::string& address) {
        const std::string ns = Ns(inner);
        const std::string outer = base_ + inner + "x";
        const std::string dev = base_ + inner + "v";
        return Run("ip link add " + outer + " type veth peer name " + dev) &&
               Run("ip link set " + outer + " netns " + Ns("r")) &&
               Run("ip link set " + dev + " netns " + ns) &&
               Run("ip -n " + ns + " addr add " + address + "/24 dev " + dev) &&
               Run("ip -n " + ns + " link set " + dev + " up") &&
               Run("ip -n " + ns + " link set lo up") &&
               Run("ip -n " + Ns("r") + " link set " + outer + " up");
    }
    bool Build() {
        for (const char* s : {"r", "h", "l", "w"}) {
            if (!Run("ip netns add " + Ns(s))) {
                return false;
            }
        }
        const std::string r = "ip -n " + Ns("r") + " ";
        const std::string outside = base_ + "wx";
        if (!(Run(r + "link add br0 type bridge") && Run(r + "link set br0 up") &&
              Run(r + "link set lo up") && Run(r + "addr add " + lan_ + "1/24 dev br0") &&
              Veth("h", lan_ + "2") && Veth("l", lan_ + "3") && Veth("w", wan_ + "2") &&
              Run(r + "link set " + base_ + "hx master br0") &&
              Run(r + "link set " + base_ + "lx master br0") &&
              Run(r + "addr add " + wan_ + "1/24 dev " + outside) &&
              Run("ip -n " + Ns("h") + " route add default via " + lan_ + "1") &&
              Run("ip -n " + Ns("l") + " route add default via " + lan_ + "1") &&
              Run(In(Ns("r")) + "sysctl -qw net.ipv4.ip_forward=1"))) {
            return false;
        }
        // The chains miniupnpd fills, hooked where Debian's nft_init.sh hooks them.
        std::ofstream(dir_.File("rules.nft"))
            << "table inet filter {\n"
               "  chain miniupnpd {\n  }\n"
               "  chain prerouting_miniupnpd {\n  }\n"
               "  chain postrouting_miniupnpd {\n  }\n"
               "  chain forward {\n"
               "    type filter hook forward priority 0; policy drop;\n"
               "    ct state established,related accept\n"
               // Between the LAN's computers, where the bridge hands its frames to this hook.
               "    iifname \"br0\" oifname \"br0\" accept\n"
               "    iifname \"br0\" oifname \""
            << outside
            << "\" accept\n"
               "    jump miniupnpd\n"
               "  }\n"
               "  chain prerouting {\n"
               "    type nat hook prerouting priority -100; policy accept;\n"
               "    jump prerouting_miniupnpd\n"
               "  }\n"
               "  chain postrouting {\n"
               "    type nat hook postrouting priority 100; policy accept;\n"
               "    jump postrouting_miniupnpd\n"
               "    oifname \""
            << outside << "\" masquerade\n  }\n}\n";
        return Run(In(Ns("r")) + "nft -f " + dir_.File("rules.nft"));
    }
    bool StartRouter(bool upnp) {
        stun_ = std::make_unique<StunServer>(Ns("w"));
        if (!stun_->ok()) {
            return false;
        }
        std::ofstream(dir_.File("miniupnpd.conf"))
            << "ext_ifname=" << base_ << "wx\n"
            << "listening_ip=br0\nhttp_port=0\n"
            << "enable_upnp=" << (upnp ? "yes" : "no") << "\nenable_natpmp=yes\n"
            << "ext_perform_stun=yes\next_stun_host=" << wan_ << "2\next_stun_port=3478\n"
            << "secure_mode=yes\nsystem_uptime=no\nnotify_interval=60\n"
            << "clean_ruleset_interval=600\nuuid=3f9a1c2e-0b7d-4e51-9a33-6c1d2e4f5a60\n"
            << "lease_file=" << dir_.File("leases") << "\n"
            << "upnp_table_name=filter\nupnp_nat_table_name=filter\n"
            << "upnp_forward_chain=miniupnpd\nupnp_nat_chain=prerouting_miniupnpd\n"
            << "upnp_nat_postrouting_chain=postrouting_miniupnpd\n"
            << "allow 1024-65535 " << lan_ << "0/24 1024-65535\n"
            << "deny 0-65535 0.0.0.0/0 0-65535\n";
        std::vector<std::string> args = {"ip",
                                         "netns",
                                         "exec",
                                         Ns("r"),
                                         "/usr/sbin/miniupnpd",
                                         "-d",
                                         "-4",
                                         "-f",
                                         dir_.File("miniupnpd.conf"),
                                         "-P",
                                         dir_.File("miniupnpd.pid")};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string log = dir_.File("miniupnpd.log");
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const int spawned = posix_spawnp(&router_, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0) {
            router_ = -1;
            return false;
        }
        // Ready once STUN has shown the way in open and it listens for NAT-PMP.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = routerLog();
            if (text.find("Port forwarding is now enabled") != std::string::npos &&
                text.find("Listening for NAT-PMP") != std::string::npos) {
                return true;
            }
            if (::waitpid(router_, nullptr, WNOHANG) == router_) {
                router_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    rpstest::TempDir dir_;
    std::string base_, lan_, wan_;
    std::unique_ptr<StunServer> stun_;
    pid_t router_ = -1;
    bool ok_ = false;
};

constexpr std::uint16_t kPort = 47800;
const char* const kCode = "ACDE3467";

const std::vector<rpstest::MatchPlay> kMatch = {
    {"player two wins in round two", {{"Rock", "Paper"}, {"Scissors", "Rock"}}},
};

} // namespace

struct RouterCase {
    const char* what;
    bool upnp; // the router speaks UPnP IGD; NAT-PMP always
    const char* method;
};

void PrintTo(const RouterCase& c, std::ostream* os) {
    *os << c.what;
}

class ReachNetns : public testing::TestWithParam<RouterCase> {};

// The host asks the router; a joiner on the internet side reaches it through the router's
// address outside with nobody forwarding anything by hand; the mapping goes when hosting ends.
TEST_P(ReachNetns, AJoinerOutsideReachesAHostBehindTheRouterWhichForwardsTheMatchsPort) {
    if (const std::string why = Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    HomeNetwork home(GetParam().upnp);
    ASSERT_TRUE(home.ok()) << "cannot set up the namespaces and the router:\n" << home.routerLog();
    ASSERT_TRUE(home.Forwarded(kPort).empty());

    // The host's script first dumps once the router answered, before the joiner comes.
    std::string hostScript = rpstest::OnlineScript(kMatch, true);
    hostScript.insert(hostScript.find("press Splash\n") + 13, "realtime 330\ndump\n");
    HeadlessGame host(hostScript, {"--host", "--port", std::to_string(kPort), "--code", kCode},
                      RPS_BINARY, home.Host());
    ASSERT_TRUE(home.AwaitForwarded(kPort, true, std::chrono::seconds(20)))
        << "the router forwards nothing:\n"
        << home.routerLog();
    EXPECT_NE(home.Forwarded(kPort).find(home.hostIp() + ":" + std::to_string(kPort)),
              std::string::npos)
        << home.Forwarded(kPort);

    HeadlessGame join(
        rpstest::OnlineScript(kMatch, false),
        {"--join", home.routerOutside() + ":" + std::to_string(kPort), "--code", kCode}, RPS_BINARY,
        home.Internet());
    ASSERT_EQ(host.Wait(std::chrono::seconds(120)), 0) << host.errors;
    ASSERT_EQ(join.Wait(std::chrono::seconds(120)), 0) << join.errors;
    EXPECT_EQ(join.dumps.back()["notice"], "Player one left the match");
    HeadlessGame local(rpstest::LocalScript(kMatch), {}, RPS_BINARY);
    ASSERT_EQ(local.Wait(), 0) << local.errors;
    EXPECT_EQ(host.File("MultiplayerStats.dat"), local.File("MultiplayerStats.dat"));
    EXPECT_EQ(join.File("MultiplayerStats.dat"), local.File("MultiplayerStats.dat"));

    // What the host was told, in its dump and on its command line.
    const nlohmann::json online = host.dumps.front()["online"];
    ASSERT_TRUE(online.contains("router")) << online.dump();
    EXPECT_EQ(online["router"]["state"], "forwarded");
    EXPECT_EQ(online["router"]["method"], GetParam().method);
    EXPECT_EQ(online["router"]["external"], home.routerOutside() + ":47800");
    EXPECT_NE(host.errors.find("The router forwards " + home.routerOutside() + ":47800 (" +
                               GetParam().method + ")"),
              std::string::npos)
        << host.errors;

    // The host has gone, and with it the mapping.
    EXPECT_TRUE(home.AwaitForwarded(kPort, false, std::chrono::seconds(5)))
        << home.Forwarded(kPort);
}

INSTANTIATE_TEST_SUITE_P(Routers, ReachNetns,
                         testing::Values(RouterCase{"UPnP", true, "UPnP"},
                                         RouterCase{"NatPmpOnly", false, "NAT-PMP"}),
                         [](const auto& routerCase) { return std::string(routerCase.param.what); });

// A host that SIGTERM ends removes the mapping as one that leaves does.
TEST(ReachNetnsStop, AHostEndedBySigtermRemovesTheMapping) {
    if (const std::string why = Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    HomeNetwork home(true);
    ASSERT_TRUE(home.ok()) << "cannot set up the namespaces and the router:\n" << home.routerLog();
    HeadlessGame host("until Menu\nrealtime 3600\n",
                      {"--host", "--port", std::to_string(kPort), "--code", kCode}, RPS_BINARY,
                      home.Host());
    ASSERT_TRUE(home.AwaitForwarded(kPort, true, std::chrono::seconds(20))) << home.routerLog();
    ASSERT_TRUE(host.Stop(SIGTERM));
    EXPECT_EQ(host.Wait(), 128 + SIGTERM) << host.errors;
    EXPECT_TRUE(home.Forwarded(kPort).empty()) << home.Forwarded(kPort);
}

// Hosting again at once on the same port keeps the mapping: the removal for the hosting that
// ended never lands after the new hosting's request.
TEST(ReachNetnsStop, HostingAgainAtOnceKeepsThePortForwarded) {
    if (const std::string why = Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    HomeNetwork home(true);
    ASSERT_TRUE(home.ok()) << "cannot set up the namespaces and the router:\n" << home.routerLog();
    HeadlessGame host("until Menu\npress Splash\npress Online\nframes 30\npress HostMatch\n"
                      "realtime 240\npress Cancel\nframes 30\npress HostMatch\nrealtime 240\n"
                      "dump\nrealtime 1200\n",
                      {}, RPS_BINARY, home.Host());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (host.DumpsSoFar() < 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(host.DumpsSoFar(), 1u) << "the host never reached its second hosting";
    // The first hosting's mapping was removed, and the second's made after it.
    const std::string log = home.routerLog();
    const auto removed = log.find("#DeletePortMapping");
    EXPECT_NE(removed, std::string::npos) << log;
    EXPECT_NE(log.find("#AddPortMapping", removed), std::string::npos) << log;
    EXPECT_NE(home.Forwarded(kPort), "") << log;
    ASSERT_TRUE(host.Stop(SIGTERM));
    host.Wait();
    EXPECT_EQ(host.dumps.at(0)["online"]["router"]["state"], "forwarded");
    EXPECT_EQ(home.Forwarded(kPort), "");
}

// With no router answering, the host view says in words what to forward to which address.
TEST(ReachNetnsNoRouter, TheHostViewSaysWhatToForwardWhenNoRouterAnswers) {
    if (const std::string why = Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    HomeNetwork home(true, false);
    ASSERT_TRUE(home.ok()) << "cannot set up the namespaces";
    // UPnP's discovery and NAT-PMP's request take two seconds each.
    HeadlessGame host("until Menu\npress Splash\npress Online\nframes 30\npress HostMatch\n"
                      "realtime 330\ndump\npress Cancel\nframes 2\n",
                      {}, RPS_BINARY, home.Host());
    ASSERT_EQ(host.Wait(), 0) << host.errors;
    ASSERT_EQ(host.dumps.size(), 1u);
    EXPECT_EQ(host.dumps[0]["objects"]["RouterText"]["text"],
              "No router answered. Ask your router to forward UDP port 47800 to " + home.hostIp());
    EXPECT_EQ(host.dumps[0]["online"]["router"]["state"], "noRouter");
}

// A second computer on the LAN hears the host's announcement and fills the address from it.
TEST(ReachNetnsDiscovery, TheJoinViewListsAMatchHostedOnTheLanAndFillsItsAddress) {
    if (!Root()) {
        GTEST_SKIP() << "network namespaces need root: run the suite as root to hear a match "
                        "announced on a LAN";
    }
    HomeNetwork home(false, false);
    ASSERT_TRUE(home.ok()) << "cannot set up the namespaces";
    HeadlessGame host("until Menu\nrealtime 600\n",
                      {"--host", "--port", std::to_string(kPort), "--code", kCode}, RPS_BINARY,
                      home.Host());
    HeadlessGame lan("until Menu\npress Splash\npress Online\nframes 30\npress JoinMatch\n"
                     "realtime 150\ndump\npress Match1\nframes 2\ndump\n",
                     {}, RPS_BINARY, home.Lan());
    const int lanExit = lan.Wait();
    host.Stop(SIGTERM);
    host.Wait();
    ASSERT_EQ(lanExit, 0) << lan.errors << "\nthe host: " << host.errors;
    ASSERT_EQ(lan.dumps.size(), 2u);
    const std::string address = home.hostIp() + ":47800";
    const auto& listed = lan.dumps[0]["objects"];
    EXPECT_EQ(listed["MatchesHeading"]["text"], "Matches on this network:");
    EXPECT_EQ(listed["Match1Text"]["text"], address);
    EXPECT_EQ(listed["Match2"]["active"], false);
    const auto& picked = lan.dumps[1]["objects"];
    EXPECT_EQ(picked["AddressFieldText"]["text"], address);
    EXPECT_EQ(picked["CodeFieldText"]["text"], "_"); // the typing moved to the code
}
