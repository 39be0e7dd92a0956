/*
 * These tests pin down the wording a host sees about its router and the address check that tells
 * public from private. Both are tables of cases run through a pure call, with no router or socket
 * involved. The two meet in the forwarded cases, where a private outside address turns the success
 * line into a warning about a second router.
 */
#include "online/PortMapping.hpp"

#include <gtest/gtest.h>

using online::RouterAnswer;
using State = online::RouterAnswer::State;

// What the host view says for each answer of the router: the address outside when it forwards,
// else in words what to forward to which of this computer's addresses.
TEST(PortMapping, TheHostViewsLineSaysHowToBeReachedForEachAnswer) {
    const std::vector<std::string> lan = {"203.0.113.9", "192.168.1.5", "10.0.0.7"};
    const auto answer = [](State state, std::string external = "", std::string lanIp = "",
                           std::string detail = "") {
        RouterAnswer a;
        a.state = state;
        a.externalIp = std::move(external);
        // Reads the member, not the parameter, which has been moved from by now. Without an
        // outside address the port is 0 too.
        a.externalPort = a.externalIp.empty() ? 0 : 47800;
        a.lanIp = std::move(lanIp);
        // Set for every state, yet only the forwarded lines are expected to show it.
        a.method = "UPnP";
        a.detail = std::move(detail);
        return a;
    };
    struct Case {
        const char* what;
        RouterAnswer answer;
        const char* line;
    };
    const Case cases[] = {
        {"asking", answer(State::Asking), "Asking the router to forward UDP port 47800\u2026"},
        {"forwarded from a public address", answer(State::Forwarded, "8.8.4.4", "192.168.1.5"),
         "Over the internet: 8.8.4.4:47800 (the router forwards it, UPnP)"},
        {"forwarded from a private address", answer(State::Forwarded, "100.64.3.2"),
         "The router forwards 100.64.3.2:47800 (UPnP), but that address is not public:\na "
         "router before it must forward UDP port 47800 too"},
        // The first private address of this computer, not its public-looking one.
        {"no router", answer(State::NoRouter),
         "No router answered. Ask your router to forward UDP port 47800 to 192.168.1.5"},
        {"refused, with the address the router gave",
         answer(State::Refused, "", "192.168.1.77",
                "another computer on this network has that port"),
         "The router would not forward UDP port 47800: another computer on this network has "
         "that port.\nAsk your router to forward UDP port 47800 to 192.168.1.77"},
        {"not asked", answer(State::Off),
         "Ask your router to forward UDP port 47800 to 192.168.1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(online::RouterLine(c.answer, 47800, lan), c.line);
    }
    // With no address to name, the line falls back to "this computer".
    EXPECT_EQ(online::RouterLine(answer(State::NoRouter), 47800, {}),
              "No router answered. Ask your router to forward UDP port 47800 to this computer");
}

TEST(PortMapping, OnlyAddressesTheInternetRoutesArePublic) {
    struct Case {
        const char* ip;
        bool isPublic;
    };
    const Case cases[] = {
        {"8.8.4.4", true},          {"11.0.0.1", true},       {"10.1.2.3", false},
        {"172.16.0.1", false},      {"172.32.0.1", true},     {"192.168.0.1", false},
        {"100.64.0.1", false},      {"100.128.0.1", true},    {"127.0.0.1", false},
        {"169.254.1.1", false},     {"198.51.100.4", false},  {"224.0.0.1", false},
        {"255.255.255.255", false}, {"not an address", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        EXPECT_EQ(online::IsPublicIPv4(c.ip), c.isPublic);
    }
}
