#pragma once

#include "../support/LocalOnly.hpp"
#include "../support/TempDir.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace rpstest {

// The line a host game prints first, with the port it listens on.
inline constexpr std::string_view kHostingLine = "Hosting on UDP port ";

// A loopback UDP port held open and never read for as long as it lives: an address where
// nobody answers, which no other test can take meanwhile.
class SilentUdpPort {
public:
    SilentUdpPort() : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentUdpPort() { ::close(fd_); }
    SilentUdpPort(const SilentUdpPort&) = delete;
    SilentUdpPort& operator=(const SilentUdpPort&) = delete;

    std::uint16_t port() const { return port_; }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

// One headless game running a script in its own data folder, started at once; Wait collects
// its exit status and the dumps it printed. A game still running after the time limit is
// killed, so a test never hangs.
class HeadlessGame {
public:
    // prefix runs the game through another program ("ip netns exec NAME").
    HeadlessGame(const std::string& script, std::vector<std::string> extra, const char* binary,
                 std::vector<std::string> prefix = {}) {
        { std::ofstream(dir.path() / "script.rps") << script; }
        std::vector<std::string> args = {binary, "--headless", "--data-dir", dir.path().string(),
                                         "--seed", "7", "--script",
                                         (dir.path() / "script.rps").string(),
                                         // Matches, not advertisements: none holds the game up.
                                         "--ad-game-id", "none"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.begin(), prefix.begin(), prefix.end());
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string out = (dir.path() / "out.txt").string();
        const std::string err = (dir.path() / "err.txt").string();
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawnp(&pid_, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
    }
    ~HeadlessGame() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Sends the running game a signal (SIGTERM: as a desktop ends it); false when it has ended.
    bool Stop(int signal) const { return pid_ > 0 && ::kill(pid_, signal) == 0; }
    // The port a game started with --host --port 0 listens on, from its first line; 0 when it
    // has not said within `limit` (it failed to start, or the machine is far too slow).
    std::uint16_t HostedPort(std::chrono::seconds limit = std::chrono::seconds(30)) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream lines(dir.path() / "out.txt");
            std::string line;
            // Only a whole line: the game may be writing it right now.
            if (std::getline(lines, line) && !lines.eof() && line.starts_with(kHostingLine)) {
                return static_cast<std::uint16_t>(std::stoi(line.substr(kHostingLine.size())));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    // The dumps printed so far, while the game runs.
    std::size_t DumpsSoFar() const {
        std::ifstream lines(dir.path() / "out.txt");
        std::size_t n = 0;
        for (std::string line; std::getline(lines, line);) {
            n += !line.empty() && !line.starts_with(kHostingLine);
        }
        return n;
    }
    // Waits for the game to end, at most `limit`; returns its exit status (-1 when killed).
    int Wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                pid_ = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        std::ifstream lines(dir.path() / "out.txt");
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with(kHostingLine)) {
                hosted.push_back(line);
                continue;
            }
            dumps.push_back(nlohmann::json::parse(line, nullptr, false));
        }
        std::ifstream e(dir.path() / "err.txt");
        std::stringstream text;
        text << e.rdbuf();
        errors = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The bytes of a file in its data folder; empty when there is none.
    std::string File(const std::string& name) const {
        std::ifstream in(dir.path() / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir dir;
    std::vector<nlohmann::json> dumps;
    // The "Hosting on UDP port N" lines among them.
    std::vector<std::string> hosted;
    std::string errors;

private:
    pid_t pid_ = -1;
};

} // namespace rpstest
