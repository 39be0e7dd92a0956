/*
 * Pins how typed text becomes a host and a port: which spellings ParseAddress accepts, the port
 * 47800 it fills in, and how Text writes the result back.
 */
#include "online/EnetTransport.hpp"

#include <gtest/gtest.h>

using online::ParseAddress;

TEST(Address, HostsPortsAndIpv6LiteralsAreReadAsTyped) {
    // A single colon splits off a port, but fe80::1 has two and no brackets, so it is read whole
    // as a host with the default port.
    const struct {
        const char* typed;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"192.168.1.5", "192.168.1.5", 47800},
        {" 192.168.1.5:5000 ", "192.168.1.5", 5000},
        {"friend.example", "friend.example", 47800},
        {"[fe80::1]:5000", "fe80::1", 5000},
        {"fe80::1", "fe80::1", 47800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto a = ParseAddress(c.typed);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
    }
    EXPECT_EQ(ParseAddress("[fe80::1]:5000")->Text(), "[fe80::1]:5000");
    EXPECT_EQ(ParseAddress("192.168.1.5")->Text(), "192.168.1.5:47800");
}

TEST(Address, WhatIsNoAddressIsRefused) {
    for (const char* typed : {"", "   ", ":5000", "host:", "host:0", "host:65536", "host:5x",
                              "[fe80::1", "[fe80::1]5000", "two words", "a/b"}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(ParseAddress(typed));
    }
}
