#pragma once

#include "platform/Object.hpp"
#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

namespace rps {

// Beside the statistics screen's three percentage texts, a bar for each solo hand as long as its
// share of the hands chosen; no bars while nothing was chosen. It reads the counts the screen's
// controller has just loaded, so it must come after it.
class ChoiceBars : public platform::Component {
public:
    platform::Ref<platform::Image> rockBar;
    platform::Ref<platform::Image> paperBar;
    platform::Ref<platform::Image> scissorsBar;
    // What holds the bars and their tracks, hidden while nothing was chosen.
    platform::Ref<platform::Object> group;
    // The bar of a hand chosen every time; each bar's box starts out this wide.
    float fullWidth = 180;

protected:
    void OnFirstFrame() override;
};

} // namespace rps
