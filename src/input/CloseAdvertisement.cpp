/*
 * With an ads backend other than TestAds the cast gives null, and nothing is closed.
 */
#include "input/CloseAdvertisement.hpp"

#include "platform/TestAds.hpp"

namespace app {

bool CloseAdvertisement(platform::Engine& engine) {
    auto* ads = dynamic_cast<platform::TestAds*>(&engine.ads());
    if (ads == nullptr || !ads->showing()) {
        return false;
    }
    ads->Close();
    return true;
}

} // namespace app
