#pragma once

#include "render/PictureMaker.hpp"
#include "render/ScreenPlan.hpp"
#include "render/SpriteSources.hpp"
#include "render/TextMaker.hpp"
#include "render/TextureCache.hpp"

#include <chrono>
#include <set>
#include <string>

namespace app {

// Makes ready, a step at a time in the frames' idle time, the pictures and texts of the screens
// the plan says may follow the one shown, so that entering them makes nothing.
class ArtPreparer {
public:
    ArtPreparer(const ScreenPlan& plan, TextureCache& textures, SpriteSources& sources,
                PictureMaker& pictures, TextMaker& texts)
        : plan_(plan), textures_(textures), sources_(sources), pictures_(pictures), texts_(texts) {}

    // A screen was entered: its art (as far as it is cached) stays until it is left, though over
    // the budget, and the screens that may follow it are looked at afresh.
    void Entered(const std::string& scene);
    // Takes one step for the screens that may follow `shown`; a step that would take longer
    // than secondsLeft (as the last ones took) waits for a call with more time. False when
    // nothing more can be done this frame.
    bool Next(const std::string& shown, double secondsLeft);

private:
    // Starts the worker on the next screens' next missing picture; false when none is missing.
    bool StartNextPicture(const std::string& shown);
    // Makes one missing text of the shown and the next screens, the most recently drawn first;
    // false when none is missing.
    bool NextText(const std::string& shown);
    // Whether a step handling this many texture bytes fits in secondsLeft; one put off for long
    // is done anyway, so that a slow renderer still gets its art ready.
    bool Affords(std::size_t bytes, double secondsLeft);
    void Took(std::size_t bytes, std::chrono::steady_clock::duration spent);

    const ScreenPlan& plan_;
    TextureCache& textures_;
    SpriteSources& sources_;
    PictureMaker& pictures_;
    TextMaker& texts_;
    // The screen whose followers' art is all ready (empty: not yet), as the plan's art stood then.
    std::string preparedFor_;
    int preparedAtArt_ = 0;
    // Pictures of screens two ahead already made sure to be in the disk cache.
    std::set<std::string> onDisk_;
    // What handing a texture byte to the GPU took lately, in seconds (putOff_: the calls that
    // waited for more time since a step was last taken).
    double secondsPerByte_ = 1e-9;
    int putOff_ = 0;
};

} // namespace app
