#pragma once

#include "platform/Ads.hpp"

#include <memory>
#include <string>

namespace platform {

// A local advertising service in test mode: no network, one test advertisement. The placement
// "video" becomes ready a set time of game time after the placement service has started, and
// showing it puts up a full-screen overlay that stays until Close.
class TestAds : public AdService {
public:
    static constexpr const char* kVideoPlacement = "video";
    static constexpr const char* kTitle = "Test advertisement";

    // readyAfter: seconds of game time from the placement start-up until "video" is ready.
    explicit TestAds(float readyAfter = 3);

    void InitializePlacements(const std::string& gameId, bool testMode) override;
    void InitializeAds(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placement) override;
    std::shared_ptr<AdContent> PlacementContent(const std::string& placement) override;
    void Show(ShowableAd& ad) override;
    void Tick(float dt) override;
    int shown() const override { return shown_; }

    // What the start-ups were given: the game identifier and the test-mode flag.
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    bool placementsStarted() const { return placementsStarted_; }
    bool adsStarted() const { return adsStarted_; }

    // The overlay: up from Show until Close, showing the advertisement's title.
    bool showing() const override { return showing_; }
    std::string title() const { return title_; }
    void Close() { showing_ = false; }

private:
    float readyAfter_;
    double now_ = 0;
    double startedAt_ = 0;
    bool placementsStarted_ = false;
    bool adsStarted_ = false;
    std::string gameId_;
    bool testMode_ = false;
    bool showing_ = false;
    std::string title_;
    int shown_ = 0;
};

} // namespace platform
