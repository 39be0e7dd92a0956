/*
 * Checks how typed text becomes a host and a port or is refused with a message, which IPv4
 * addresses count as private, and what looking up a numeric address gives.
 */
#include "online/Address.hpp"

#include <gtest/gtest.h>

using online::ParseAddress;

TEST(Address, HostsAndPortsAreReadAsTyped) {
    // Outer spaces are dropped, and a text without a port gets 47800.
    const struct {
        const char* typed;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"192.168.1.5", "192.168.1.5", 47800},
        {" 192.168.1.5:5000 ", "192.168.1.5", 5000},
        {"friend.example", "friend.example", 47800},
        {"friend.example:9", "friend.example", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto a = ParseAddress(c.typed);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
    }
    EXPECT_EQ(ParseAddress("192.168.1.5")->Text(), "192.168.1.5:47800");
}

TEST(Address, WhatIsNoAddressIsRefusedAndSaidWhy) {
    // 0 and 65536 lie just outside the valid ports, 1 to 65535. IPv6 texts get a message of their
    // own instead of the general one.
    const struct {
        const char* typed;
        const char* problem;
    } cases[] = {
        {"", "Type the host's address first"},
        {"   ", "Type the host's address first"},
        {":5000", "\":5000\" is not an address"},
        {"host:", "\"host:\" is not an address"},
        {"host:0", "\"host:0\" is not an address"},
        {"host:65536", "\"host:65536\" is not an address"},
        {"host:5x", "\"host:5x\" is not an address"},
        {"two words", "\"two words\" is not an address"},
        {"a/b", "\"a/b\" is not an address"},
        {"[::1]:5000",
         "Online play needs an IPv4 address (like 192.168.1.5); IPv6 is not supported"},
        {"fe80::1", "Online play needs an IPv4 address (like 192.168.1.5); IPv6 is not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_FALSE(ParseAddress(c.typed));
        EXPECT_EQ(online::AddressProblem(c.typed), c.problem);
    }
}

TEST(Address, PrivateNetworksAreToldFromTheInternet) {
    // The first octet is the top byte: 0xAC1F is 172.31, the end of the private block that starts
    // at 172.16, while 0xAC20 in the next list is 172.32, just past it.
    for (const std::uint32_t ip : {0x0A000001u, 0xAC1F0001u, 0xC0A80105u, 0x7F000001u}) {
        EXPECT_TRUE(online::IsPrivate(ip)) << std::hex << ip;
    }
    for (const std::uint32_t ip : {0xC6336404u, 0xCB00710Fu, 0xAC200001u, 0x08080808u}) {
        EXPECT_FALSE(online::IsPrivate(ip)) << std::hex << ip;
    }
}

TEST(Address, AnAddressInDigitsIsFoundAtOnceWithoutLookingItUp) {
    online::Lookup lookup({"127.0.0.1", 47800});
    // A single Poll has to be enough, with no waiting.
    const auto result = lookup.Poll();
    ASSERT_TRUE(result);
    // std::get throws if the result holds anything but an endpoint, which also fails the test.
    EXPECT_EQ(std::get<online::Endpoint>(*result), (online::Endpoint{0x7F000001, 47800}));
}
