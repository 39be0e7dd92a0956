#include "online/Discovery.hpp"

#include "Headless.hpp"

#include <gtest/gtest.h>
#include <vector>

using online::FoundMatch;
using online::MatchFinder;

namespace {

// Sends one datagram to the finder's port on the loopback address, as a host's broadcast
// arrives.
void SendTo(std::uint16_t port, const std::vector<std::uint8_t>& datagram) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(fd);
}

std::vector<std::uint8_t> Announcing(std::uint16_t matchPort) {
    const auto a = online::MakeAnnouncement(matchPort);
    return {a.begin(), a.end()};
}

} // namespace

// The announcement is the ten bytes of its layout and nothing else; anything else is no
// announcement.
TEST(Discovery, AnAnnouncementCarriesOnlyItsMarkVersionAndPort) {
    const std::vector<std::uint8_t> expected = {'R', 'P', 'S', 'D', 'U', 'E', 'L', 1, 0xba, 0xb8};
    EXPECT_EQ(Announcing(47800), expected);
    EXPECT_EQ(online::ReadAnnouncement(expected), 47800);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> datagram;
    };
    std::vector<std::uint8_t> longer = expected;
    longer.push_back(0);
    std::vector<std::uint8_t> otherVersion = expected;
    otherVersion[7] = 2;
    std::vector<std::uint8_t> otherMark = expected;
    otherMark[0] = 'X';
    const Case cases[] = {{"empty", {}},
                          {"one byte short", {expected.begin(), expected.end() - 1}},
                          {"one byte long", longer},
                          {"another version", otherVersion},
                          {"another mark", otherMark},
                          {"port 0", Announcing(0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(online::ReadAnnouncement(c.datagram));
    }
}

// Matches heard are listed once each, in the order first heard, and forgotten once silent.
TEST(Discovery, TheFinderListsEachMatchOnceAndForgetsASilentOne) {
    MatchFinder finder(0);
    ASSERT_TRUE(finder.listening());
    const std::uint16_t port = finder.port();
    SendTo(port, Announcing(47800));
    SendTo(port, {'n', 'o', 'i', 's', 'e'});
    SendTo(port, Announcing(5000));
    SendTo(port, Announcing(47800)); // heard again
    finder.Poll(100.0);
    ASSERT_EQ(finder.matches().size(), 2u);
    EXPECT_EQ(finder.matches()[0].Address(), "127.0.0.1:47800");
    EXPECT_EQ(finder.matches()[1].Address(), "127.0.0.1:5000");

    // Only 5000 goes on announcing; 47800 falls silent and is forgotten 3.5 s after.
    SendTo(port, Announcing(5000));
    finder.Poll(103.0);
    EXPECT_EQ(finder.matches().size(), 2u);
    finder.Poll(103.6);
    ASSERT_EQ(finder.matches().size(), 1u);
    EXPECT_EQ(finder.matches()[0].port, 5000);
}

// A flood of announcements for made-up matches keeps the list to eight, the newest heard.
TEST(Discovery, AFloodOfAnnouncementsKeepsTheListShort) {
    MatchFinder finder(0);
    ASSERT_TRUE(finder.listening());
    const std::uint16_t port = finder.port();
    for (std::uint16_t p = 1000; p < 1020; ++p) {
        SendTo(port, Announcing(p));
        finder.Poll(10.0 + p / 1000.0);
    }
    ASSERT_EQ(finder.matches().size(), 8u);
    for (const FoundMatch& m : finder.matches()) {
        EXPECT_GE(m.port, 1012);
    }
}

// A host heard announcing for a while is not pushed off the list by a flood of announcements
// for made-up matches, each heard once.
TEST(Discovery, AHostHeardAgainAndAgainOutlastsAFloodOfMadeUpMatches) {
    MatchFinder finder(0);
    ASSERT_TRUE(finder.listening());
    const std::uint16_t port = finder.port();
    double now = 10;
    for (int i = 0; i < 3; ++i, now += 1) {
        SendTo(port, Announcing(47800));
        finder.Poll(now);
    }
    for (std::uint16_t p = 1000; p < 1100; ++p) {
        SendTo(port, Announcing(p));
        finder.Poll(now += 0.01);
    }
    ASSERT_EQ(finder.matches().size(), 8u);
    EXPECT_EQ(finder.matches()[0].port, 47800);
}
