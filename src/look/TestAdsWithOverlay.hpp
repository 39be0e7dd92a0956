#pragma once

#include "look/Overlay.hpp"
#include "platform/TestAds.hpp"

namespace app {

// The local test advertisement provider, with its full-screen advertisement drawn by the window.
class TestAdsWithOverlay : public platform::TestAds, public OverlayProvider {
public:
    using platform::TestAds::TestAds;
    bool OverlayShowing() const override { return showing(); }
    std::string OverlayTitle() const override { return title(); }
    void CloseOverlay() override { Close(); }
};

} // namespace app
