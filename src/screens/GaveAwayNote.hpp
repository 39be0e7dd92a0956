#pragma once

#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

#include <string>

namespace rps {

class GameManager;

// The line a result screen shows under the match's announcement after a solo match the clever
// computer won: the habit that gave the player away ("What gave you away: you often play the
// hand that beats my last"). Empty for any other match, or when nothing gave the player away.
std::string GaveAwayText(const GameManager& match, bool clever, const std::string& reason);

// Shows that line while the match's announcement shows. It reads the announcement's colour, so
// it must come after the controller that sets it.
class GaveAwayNote : public platform::Component {
public:
    platform::Ref<platform::Text> WinnerText;
    platform::Ref<platform::Text> line;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    std::string reason_;
};

} // namespace rps
