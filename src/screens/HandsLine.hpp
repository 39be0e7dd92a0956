#pragma once

#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

#include <cstdint>
#include <string>

namespace rps {

// The line that names a round's hands: "ROCK BEATS SCISSORS", "SCISSORS BEAT PAPER",
// "BOTH CHOSE ROCK"; empty when either slot holds no hand.
std::string HandsLineText(std::int32_t playerOne, std::int32_t other);

// Under the result screen's announcement, names the hands of the round it announces while the
// announcement shows. It only follows the announcement's colour, so it must come after the
// controller that sets it.
class HandsLine : public platform::Component {
public:
    platform::Ref<platform::Text> WinnerText;
    platform::Ref<platform::Text> HandsText;

protected:
    void OnFrame() override;
};

// An image behind a text that shows exactly while the text does: the announcement's plate, the
// round board's panels. Like HandsLine it must come after whatever colours the text.
class Backing : public platform::Component {
public:
    platform::Ref<platform::Text> text;
    platform::Ref<platform::Image> image;
    // The image's opacity while the text shows.
    float opacity = 1;

protected:
    void OnFrame() override;
};

} // namespace rps
