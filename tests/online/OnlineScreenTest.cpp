/*
 * Wrong join codes are played against a waiting host over an in-memory network, and the screen's
 * two text lines are read straight from the host session. Nothing runs by itself: both sessions
 * advance only through the polls in the guess helper, which share one clock.
 */
#include "online/OnlineScreen.hpp"

#include "MemoryNet.hpp"

#include <gtest/gtest.h>

using namespace online;
using rpstest::Borrowed;
using rpstest::MemoryNet;

TEST(OnlineScreen, TheHostIsShownTheWrongCodesAndWhereTheyCameFrom) {
    SessionSettings settings;
    settings.stretch = Stretch::Minimal();
    settings.waitForKey = true; // the clock here moves only when the test moves it
    MemoryNet net;
    double now = 100;
    auto host = Session::Host(net.Node(), "ACDE3467", settings, now);
    std::vector<std::unique_ptr<Datagrams>> computers;
    computers.push_back(net.Node()); // 10.0.0.1
    computers.push_back(net.Node()); // 10.0.0.2
    computers.push_back(net.Node()); // 10.0.0.3
    const auto guess = [&](std::size_t from, const char* code) {
        // The endpoint stays owned by computers, so repeated guesses from index 2 count against
        // one address.
        auto joiner = Session::Join(std::make_unique<Borrowed>(*computers[from]), MemoryNet::At(0),
                                    code, settings, now);
        // At most 20 steps of 0.05, so one unit of clock time per guess, less once the joiner's
        // link has ended.
        for (int i = 0; i < 20 && joiner->link() != Link::Ended; ++i) {
            now += 0.05;
            host->Poll(now);
            joiner->Poll(now);
        }
    };
    EXPECT_EQ(OnlineScreen::WaitingLine(*host), "Waiting for a player\u2026");
    EXPECT_EQ(OnlineScreen::AttemptsLine(*host), "");
    guess(0, "ACDE3468");
    EXPECT_EQ(OnlineScreen::AttemptsLine(*host), "1 wrong code from 10.0.0.1");
    guess(1, "ACDE3469");
    guess(2, "ACDE346A");
    guess(2, "ACDE346C");
    guess(2, "ACDE346D");
    EXPECT_EQ(OnlineScreen::AttemptsLine(*host),
              "3 wrong codes from 10.0.0.3, 2 from 2 other addresses");
    EXPECT_EQ(OnlineScreen::WaitingLine(*host), "Waiting for a player\u2026");
}
