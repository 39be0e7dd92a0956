/*
 * One instance registers and is kept across scene loads, while a duplicate destroys its own
 * object; the survivor starts the SDK once its identifier passes the digit check, and each video
 * request then runs as its own task on it.
 */
#include "ads/BannerAdsInitialize.hpp"

#include "platform/Engine.hpp"

#include <algorithm>

namespace rps {

bool IsGameId(std::string_view id) {
    return id.size() == 7 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void BannerAdsInitialize::OnCreate() {
    if (!engine().RegisterService(*this)) {
        engine().Destroy(object());
        return;
    }
    engine().DontDestroyOnLoad(object());
}

void BannerAdsInitialize::OnFirstFrame() {
    // A duplicate created during a scene load has its first frame before its destruction is
    // carried out; only the registered service may start the SDK.
    if (engine().Service<BannerAdsInitialize>() != this) {
        return;
    }
    if (!IsGameId(gameID)) {
        engine().log().Line("error: the ad game identifier \"" + gameID +
                            "\" is not seven decimal digits; video advertisements stay off");
        return;
    }
    auto& ads = engine().ads();
    ads.InitializePlacements(gameID, true);
    ads.InitializeAds(gameID, true);
}

void BannerAdsInitialize::ShowVideoAd() {
    StartTask(CallAD());
}

platform::Task BannerAdsInitialize::CallAD() {
    platform::AdService& ads = engine().ads();
    ads.NoteRequest();
    // Readiness is tested at once and then after each 2 s pause, with no limit on the number of
    // tries: a placement that becomes ready after 3 s is picked up at 4 s.
    while (!ads.IsReady(videoID)) {
        co_await platform::WaitForSeconds{2};
    }
    const auto content = ads.PlacementContent(videoID);
    if (auto* showable = dynamic_cast<platform::ShowableAd*>(content.get())) {
        ads.Show(*showable);
    }
}

} // namespace rps
