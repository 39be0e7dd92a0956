#pragma once

#include "diskcache/DiskCache.hpp"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace app {

// Rasters come in sizes 2^(k/8) apart, so an animated size reuses a few textures instead of
// rasterising every frame; the drawn picture is at most 9% smaller than its raster.
inline constexpr float kRasterStepsPerOctave = 8;

// Pictures drawn growing or shrinking over a few frames (the result screen's rings and sparks)
// take rasters only two sizes an octave apart: at their pace no difference shows, and each size
// kept costs a texture.
inline constexpr int kGrowingStepsPerOctave = 2;
// The size step such a picture takes for `step`: the next one of its coarser sizes.
int GrowingStep(int step);

// A picture's size not drawn on this many visits of its screen in a row is forgotten, so that
// sizes of an older window or of a rare moment do not pile up in the plan.
inline constexpr int kForgetArtAfterVisits = 16;

// The outline drawn round a text of a pixel size, in pixels.
int OutlinePixels(int size);

// A text as drawn: its pixel size, alignment, ink (0xRRGGBB) and outline in pixels.
struct TextLook {
    std::string text;
    int size = 0;
    int align = 0;
    std::uint32_t ink = 0;
    int outline = 0;
    bool operator==(const TextLook&) const = default;
    bool operator<(const TextLook& other) const {
        return std::tie(text, size, align, ink, outline) <
               std::tie(other.text, other.size, other.align, other.ink, other.outline);
    }
};

// The file in the assets folder that tells a first launch, before it has learnt anything, which
// screen follows which and what art each draws: written by rps_screen_plan from a tour of every
// screen, and checked against one by the tests.
inline constexpr const char* kShippedPlan = "screens.plan";

// What is known of the game's screens, learnt as they are drawn: which screen followed which,
// what art each drew at which size step and what texts it showed. Kept in the disk cache between
// runs (a first launch reads the plan shipped in the assets), so that the art of the screens
// that may come next can be made ready before they are entered.
class ScreenPlan {
public:
    using Art = std::set<std::pair<std::string, int>>;

    // Whether Load has run (or was skipped): a plan is read once, before anything is learnt.
    bool loaded() const { return loaded_; }
    // Learnt since the plan was last read or stored.
    bool changed() const { return changed_; }
    // How many times art was learnt that was not known, so far.
    int artLearnt() const { return artLearnt_; }

    // The plan kept in `disk`, else the shipped one in `shipped` (made at the canvas's own size,
    // its sizes moved by `scale`, the window's pixels per canvas unit); nothing known when
    // neither is there.
    void Load(const DiskCache& disk, const std::filesystem::path& shipped, float scale);
    // Starts from nothing known, neither learnt nor shipped.
    void SkipLoad() { loaded_ = true; }
    // Keeps the plan in `disk` for the next run.
    void Store(const DiskCache& disk);

    // Notes that a screen drew a picture at a size step; the first art of a visit forgets that
    // screen's sizes not drawn on its latest kForgetArtAfterVisits visits.
    void LearnArt(const std::string& scene, const std::string& sprite, int step);
    // Notes that a screen drew a text; its texts are kept the most recently drawn first, at most
    // as many as a screen with every outcome shows.
    void LearnText(const std::string& scene, TextLook look);
    // Notes that `to` was shown after `from`.
    void LearnFollows(const std::string& from, const std::string& to);
    // A screen is entered: the texts it draws count as drawn again from now on.
    void NewVisit() {
        textsThisVisit_.clear();
        artThisVisit_.clear();
    }

    // The art a screen drew; nullptr when none is known.
    const Art* ArtOf(const std::string& scene) const;
    // The texts a screen drew, the most recent first; nullptr when none are known.
    const std::deque<TextLook>* TextsOf(const std::string& scene) const;
    // The screens seen to follow one; nullptr when none are known.
    const std::set<std::string>* Following(const std::string& scene) const;
    // The screens whose art is made ready while `shown` is: those seen to follow it, and any
    // sure to follow those.
    std::vector<std::string> ComingScreens(const std::string& shown) const;

    // The plan as text: "follows FROM TO", "art SCENE STEP SPRITE" and
    // "text SCENE SIZE ALIGN INK OUTLINE TEXT" lines, in the form kept on disk and shipped.
    std::string Text() const;
    // Adds what a plan's text says; sizes are moved by scale (the window's pixels per canvas
    // unit over the plan's). A line of an unknown kind, or a text line it cannot read, is skipped;
    // an art line it cannot read ends the reading.
    void Read(std::string_view text, float scale);

private:
    std::map<std::string, Art> art_;
    std::map<std::string, std::set<std::string>> follows_;
    std::map<std::string, std::deque<TextLook>> texts_;
    std::set<TextLook> textsThisVisit_;
    // Per screen: its visits with art in this run, and the visit each size was last drawn on
    // (none: not drawn in this run).
    std::map<std::string, int> artVisits_;
    std::map<std::string, std::map<std::pair<std::string, int>, int>> drawnOnVisit_;
    std::set<std::string> artThisVisit_;
    bool loaded_ = false;
    bool changed_ = false;
    int artLearnt_ = 0;
};

} // namespace app
