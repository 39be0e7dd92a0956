#include "platform/TestAds.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TestAds, VideoIsReadyThreeSecondsOfGameTimeAfterThePlacementStartUp) {
    TestAds ads;
    ads.Tick(5); // time before the start-up does not count
    EXPECT_FALSE(ads.IsReady("video"));
    ads.InitializePlacements("1234567", true);
    ads.Tick(2.9f);
    EXPECT_FALSE(ads.IsReady("video"));
    EXPECT_EQ(ads.PlacementContent("video"), nullptr);
    // 2.9 and 0.1 make up the three seconds; the 5 ticked before the start-up would otherwise have
    // been enough alone.
    ads.Tick(0.1f);
    EXPECT_TRUE(ads.IsReady("video"));
    EXPECT_FALSE(ads.IsReady("banner"));
    EXPECT_EQ(ads.gameId(), "1234567");
    EXPECT_TRUE(ads.testMode());
}

TEST(TestAds, ShowingPutsUpTheOverlayUntilItIsClosed) {
    // With a delay of 0 the content is there without a Tick.
    TestAds ads(0);
    ads.InitializePlacements("1234567", true);
    const auto content = ads.PlacementContent("video");
    // Borrowed from content, which must stay in scope while the ad is used.
    auto* ad = dynamic_cast<ShowableAd*>(content.get());
    ASSERT_NE(ad, nullptr);
    ads.Show(*ad);
    EXPECT_TRUE(ads.showing());
    EXPECT_EQ(ads.title(), "Test advertisement");
    ads.Close();
    EXPECT_FALSE(ads.showing());
    EXPECT_EQ(ads.shown(), 1);
}

} // namespace
} // namespace platform
