/*
 * Runs BannerAdsInitialize inside a real engine against a fake ad service and checks what it asks
 * of that service and when. Start builds the engine, hands it the fake and a capturing log, and
 * plays one frame, so each test begins at 0.5 s with the start-up calls already made. Tests then
 * set when the placement becomes ready, request an ad and step time on, reading the fake's
 * records.
 */
#include "ads/BannerAdsInitialize.hpp"

#include "platform/Engine.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace rps {
namespace {

// Records what the service is asked, on its own game-time clock.
class FakeAds : public platform::AdService {
public:
    struct Ad : platform::ShowableAd {
        std::string Title() const override { return "ad"; }
    };

    // Infinity keeps the placement unready until a test sets a time.
    double readyAt = std::numeric_limits<double>::infinity();
    bool showable = true;
    double now = 0;
    std::vector<std::string> startUps;
    std::vector<double> polls;
    int shows = 0;

    void InitializePlacements(const std::string& id, bool test) override {
        startUps.push_back("placements " + id + (test ? " test" : ""));
    }
    void InitializeAds(const std::string& id, bool test) override {
        startUps.push_back("ads " + id + (test ? " test" : ""));
    }
    bool IsReady(const std::string& placement) override {
        // Recorded before the answer is worked out, so refused polls count as well.
        polls.push_back(now);
        return placement == "video" && now >= readyAt;
    }
    std::shared_ptr<platform::AdContent> PlacementContent(const std::string&) override {
        // The plain AdContent is not a ShowableAd, which is how content that cannot be shown is
        // played.
        return showable ? std::make_shared<Ad>() : std::make_shared<platform::AdContent>();
    }
    void Show(platform::ShowableAd&) override { ++shows; }
    void Tick(float dt) override { now += static_cast<double>(dt); }
};

class AdServiceTest : public ::testing::Test {
protected:
    void Start(int services = 1, const std::string& gameId = BannerAdsInitialize::kTestGameId) {
        auto ads = std::make_unique<FakeAds>();
        auto log = std::make_unique<platform::CapturingLog>();
        // The engine takes ownership of both below. The raw pointers stay good until engine_ is
        // replaced, and a further Start points them at the new pair.
        ads_ = ads.get();
        log_ = log.get();
        platform::EngineServices s;
        s.ads = std::move(ads);
        s.log = std::move(log);
        platform::SceneTable table{"Scene", {{"Scene", [services, gameId](platform::Engine& e) {
                                                  for (int i = 0; i < services; ++i) {
                                                      e.CreateObject("Ads" + std::to_string(i))
                                                          .AddComponent<BannerAdsInitialize>()
                                                          .gameID = gameId;
                                                  }
                                              }}}};
        engine_ = std::make_unique<platform::Engine>(std::move(table), std::move(s));
        engine_->Start();
        engine_->Frame(kFrame);
    }
    void Seconds(float seconds, float dt = kFrame) {
        // Half-second steps add up exactly in binary, so Seconds(10) is 20 frames with no rounding
        // drift.
        for (float t = 0; t < seconds; t += dt) {
            engine_->Frame(dt);
        }
    }
    BannerAdsInitialize& service() const { return *engine_->Service<BannerAdsInitialize>(); }

    static constexpr float kFrame = 0.5f;
    std::unique_ptr<platform::Engine> engine_;
    FakeAds* ads_ = nullptr;
    platform::CapturingLog* log_ = nullptr;
};

TEST_F(AdServiceTest, StartsBothServicesInTestModeOnItsFirstFrame) {
    Start();
    EXPECT_EQ(ads_->startUps,
              (std::vector<std::string>{"placements 1234567 test", "ads 1234567 test"}));
}

TEST_F(AdServiceTest, ABadGameIdIsReportedInOneLineAndNothingStarts) {
    for (const char* id : {"123456", "12345678", "12a4567", " 234567", ""}) {
        SCOPED_TRACE(id);
        Start(1, id);
        EXPECT_TRUE(ads_->startUps.empty());
        // Must stop the test on failure, since the next check reads lines[0].
        ASSERT_EQ(log_->lines.size(), 1u);
        EXPECT_NE(log_->lines[0].find("\"" + std::string(id) + "\""), std::string::npos);
        service().ShowVideoAd();
        Seconds(10);
        EXPECT_EQ(ads_->shows, 0) << "the request keeps polling, harmlessly";
    }
}

TEST_F(AdServiceTest, ARequestPollsEveryTwoSecondsUntilThePlacementIsReady) {
    Start();
    ads_->readyAt = 5;
    service().ShowVideoAd();
    EXPECT_EQ(engine_->ads().requests(), 1);
    Seconds(10);
    // The first poll comes with the request itself, at 0.5 s. The one at 4.5 s is still short of
    // 5, so the ad shows at 6.5 s and polling ends there.
    EXPECT_EQ(ads_->polls, (std::vector<double>{0.5, 2.5, 4.5, 6.5}));
    EXPECT_EQ(ads_->shows, 1);
}

TEST_F(AdServiceTest, AReadyPlacementIsShownAtOnce) {
    Start();
    ads_->readyAt = 0;
    service().ShowVideoAd();
    // No frame runs between the request and this check, so the first poll and the show happen
    // inside ShowVideoAd.
    EXPECT_EQ(ads_->shows, 1);
}

TEST_F(AdServiceTest, ContentThatCannotBeShownEndsTheRequest) {
    Start();
    ads_->readyAt = 0;
    ads_->showable = false;
    service().ShowVideoAd();
    Seconds(10);
    EXPECT_EQ(ads_->shows, 0);
    EXPECT_EQ(ads_->polls.size(), 1u) << "no retry";
}

TEST_F(AdServiceTest, RequestsRunSideBySideAndSurviveSceneLoads) {
    Start();
    ads_->readyAt = 3;
    service().ShowVideoAd();
    // Sets the requests half a second apart: the second polls at 1.0 and 3.0 s and the first at
    // 2.5 and 4.5 s, each after the scene load was asked for.
    engine_->Frame(kFrame);
    service().ShowVideoAd();
    engine_->LoadScene("Scene");
    Seconds(6);
    EXPECT_EQ(engine_->ads().requests(), 2);
    EXPECT_EQ(ads_->shows, 2);
}

TEST_F(AdServiceTest, ASecondServiceDestroysItsOwnObject) {
    Start(2);
    engine_->Frame(kFrame);
    EXPECT_EQ(&service().object(), engine_->Find("Ads0"));
    EXPECT_EQ(engine_->Find("Ads1"), nullptr);
    // One entry for the placements and one for the ads; a second starter would make four.
    EXPECT_EQ(ads_->startUps.size(), 2u) << "only the registered service starts the SDK";
}

} // namespace
} // namespace rps
