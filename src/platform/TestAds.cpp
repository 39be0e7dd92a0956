/*
 * Simulates an advertising service on a clock that advances only through Tick. The placement
 * start-up stamps that clock, IsReady measures the wait from the stamp, and PlacementContent hands
 * out an advertisement only once that wait is over.
 */
#include "platform/TestAds.hpp"

namespace platform {

namespace {

class TestAdvertisement : public ShowableAd {
public:
    std::string Title() const override { return TestAds::kTitle; }
};

} // namespace

TestAds::TestAds(float readyAfter) : readyAfter_(readyAfter) {}

void TestAds::InitializePlacements(const std::string& gameId, bool testMode) {
    gameId_ = gameId;
    testMode_ = testMode;
    // Only the first start-up sets the stamp; a repeated call updates the identifier and mode
    // without restarting the wait.
    if (!placementsStarted_) {
        placementsStarted_ = true;
        startedAt_ = now_;
    }
}

void TestAds::InitializeAds(const std::string& gameId, bool testMode) {
    gameId_ = gameId;
    testMode_ = testMode;
    adsStarted_ = true;
}

bool TestAds::IsReady(const std::string& placement) {
    // With a start at 10 and a wait of 3, "video" is ready from 13 on.
    return placementsStarted_ && placement == kVideoPlacement &&
           now_ - startedAt_ >= static_cast<double>(readyAfter_);
}

std::shared_ptr<AdContent> TestAds::PlacementContent(const std::string& placement) {
    if (!IsReady(placement)) {
        return nullptr;
    }
    return std::make_shared<TestAdvertisement>();
}

void TestAds::Show(ShowableAd& ad) {
    title_ = ad.Title();
    showing_ = true;
    ++shown_;
}

void TestAds::Tick(float dt) {
    // Kept in double so that a long game does not lose the small frame times.
    now_ += static_cast<double>(dt);
}

} // namespace platform
