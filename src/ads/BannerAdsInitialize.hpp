#pragma once

#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Task.hpp"

#include <string>
#include <string_view>

namespace rps {

// The persistent ad service: starts the advertising SDK in test mode on its first frame and runs
// video requests, each waiting until the video placement is ready and then showing it.
// Registers when created; a later duplicate destroys its own object.
class BannerAdsInitialize : public platform::Component {
public:
    // The identifier the advertising service issued for testing; the default game identifier.
    static constexpr const char* kTestGameId = "1234567";
    // The name of the program setting that overrides gameID.
    static constexpr const char* kGameIdSetting = "adGameId";

    // Seven decimal digits; any other value keeps the SDK from starting.
    std::string gameID = kTestGameId;
    std::string videoID = "video";

    // Starts a video request on this service.
    void ShowVideoAd();
    // A new video request, not yet started: polls the placement every 2 s until it is ready,
    // then shows its content if that is a showable advertisement. Start it on this service.
    platform::Task CallAD();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
};

// True for a game identifier the advertising service can issue: exactly seven decimal digits.
bool IsGameId(std::string_view id);

} // namespace rps
