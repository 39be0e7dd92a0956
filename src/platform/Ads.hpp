#pragma once

#include <memory>
#include <string>

namespace platform {

// What a placement holds. Only a ShowableAd can be shown.
class AdContent {
public:
    virtual ~AdContent() = default;
};

class ShowableAd : public AdContent {
public:
    virtual std::string Title() const = 0;
};

// The advertising service, reduced to the operations the game calls.
class AdService {
public:
    virtual ~AdService() = default;
    // Starts the placement service.
    virtual void InitializePlacements(const std::string& gameId, bool testMode) = 0;
    // Starts the plain advertisement service.
    virtual void InitializeAds(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placement) = 0;
    // The placement's content, or nullptr.
    virtual std::shared_ptr<AdContent> PlacementContent(const std::string& placement) = 0;
    // Shows the advertisement; how the showing ends is not reported back.
    virtual void Show(ShowableAd& ad) = 0;

    // Advances the service's own clock by a frame's game time; the engine calls it every frame.
    virtual void Tick(float dt) { (void)dt; }

    // Counts a video request as it starts; the game calls it, the service only keeps the count.
    void NoteRequest() { ++requests_; }
    // Video requests started so far, for dumps and tests.
    int requests() const { return requests_; }
    // Advertisements shown so far, for dumps and tests.
    virtual int shown() const { return 0; }
    // True while an advertisement covers the game; the engine holds the game meanwhile.
    virtual bool showing() const { return false; }

private:
    int requests_ = 0;
};

// A service that never has anything ready: the state when no provider could start.
class NoAds : public AdService {
public:
    void InitializePlacements(const std::string&, bool) override {}
    void InitializeAds(const std::string&, bool) override {}
    bool IsReady(const std::string&) override { return false; }
    std::shared_ptr<AdContent> PlacementContent(const std::string&) override { return nullptr; }
    void Show(ShowableAd&) override {}
};

} // namespace platform
