/*
 * Builds up a record of which screens follow which and what art and texts each draws, and turns it
 * to and from lines of text. Load fills it through Read; the Learn methods then add to it, raising
 * changed_ when something new turns up, and Store writes the result of Text and lowers changed_.
 * LearnArt and LearnText treat everything since the last NewVisit as one visit. The lookups hand
 * out pointers to the live sets and lists, so later learning shows through them.
 */
#include "render/ScreenPlan.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <span>
#include <sstream>

namespace app {
namespace {

// The plan as kept in the disk cache.
constexpr std::string_view kPlanEntry = "screens/plan";

// The texts of a screen made ready before it is entered: those it drew most recently, as many
// as a screen with every outcome shows (the result screen's winners and hands), so that a
// screen whose texts change (the statistics' numbers) keeps no growing list.
constexpr std::size_t kTextsPerScreen = 64;

// A text on one line of the plan: backslashes and line breaks escaped.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Undoes Escaped: after a backslash, n becomes a line break and another character stands for
// itself. A lone backslash at the very end is kept.
std::string Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            out += text[++i] == 'n' ? '\n' : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

int OutlinePixels(int size) {
    // Six per cent of the size, rounded: 40 gives 2.4, so 2; 8 gives 0.48, which would round to no
    // outline without the lower bound of 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * 0.06f)));
}

void ScreenPlan::Load(const DiskCache& disk, const std::filesystem::path& shipped, float scale) {
    loaded_ = true;
    std::vector<std::uint8_t> bytes;
    if (disk.Load(kPlanEntry, bytes)) {
        // Scale 1, because a stored plan is taken at the sizes it was learnt at; only the shipped
        // one is moved to the window's scale.
        Read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 1);
        return;
    }
    std::ifstream in(shipped, std::ios::binary);
    if (!in) {
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Read(text.str(), scale);
}

void ScreenPlan::Store(const DiskCache& disk) {
    const std::string text = Text();
    disk.Store(kPlanEntry,
               std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    changed_ = false;
}

int GrowingStep(int step) {
    constexpr int kEvery = static_cast<int>(kRasterStepsPerOctave) / kGrowingStepsPerOctave;
    // Up, so the raster is never smaller than drawn; floor division keeps negative steps right.
    const int below = step >= 0 ? step / kEvery : -((-step + kEvery - 1) / kEvery);
    // With four fine steps to a coarse one, 5 goes up to 8, -5 to -4, and 8 stays.
    return below * kEvery == step ? step : (below + 1) * kEvery;
}

void ScreenPlan::LearnArt(const std::string& scene, const std::string& sprite, int step) {
    Art& art = art_[scene];
    if (artThisVisit_.insert(scene).second) {
        const int visit = ++artVisits_[scene];
        const auto& drawn = drawnOnVisit_[scene];
        for (auto it = art.begin(); it != art.end();) {
            const auto last = drawn.find(*it);
            // Art known only from a loaded plan counts as last drawn on visit 0, so it goes on the
            // 17th visit of this run unless drawn before then.
            const int lastVisit = last != drawn.end() ? last->second : 0;
            if (visit - lastVisit > kForgetArtAfterVisits) {
                it = art.erase(it);
                changed_ = true;
            } else {
                ++it;
            }
        }
    }
    // Recorded on each call, known art or not, as this is what keeps a size from being forgotten.
    drawnOnVisit_[scene][{sprite, step}] = artVisits_[scene];
    if (art.emplace(sprite, step).second) {
        changed_ = true;
        ++artLearnt_;
    }
}

void ScreenPlan::LearnText(const std::string& scene, TextLook look) {
    if (textsThisVisit_.contains(look)) {
        return;
    }
    textsThisVisit_.insert(look);
    std::deque<TextLook>& recent = texts_[scene];
    const auto known = std::find(recent.begin(), recent.end(), look);
    if (known != recent.end()) {
        // Moves the known text to the front and shifts those before it back by one: A, B, C with C
        // drawn becomes C, A, B. The new order alone does not set changed_.
        std::rotate(recent.begin(), known, known + 1);
        return;
    }
    recent.push_front(std::move(look));
    if (recent.size() > kTextsPerScreen) {
        recent.pop_back();
    }
    changed_ = true;
}

void ScreenPlan::LearnFollows(const std::string& from, const std::string& to) {
    if (follows_[from].insert(to).second) {
        changed_ = true;
    }
}

const ScreenPlan::Art* ScreenPlan::ArtOf(const std::string& scene) const {
    const auto it = art_.find(scene);
    return it != art_.end() ? &it->second : nullptr;
}

const std::deque<TextLook>* ScreenPlan::TextsOf(const std::string& scene) const {
    const auto it = texts_.find(scene);
    return it != texts_.end() ? &it->second : nullptr;
}

const std::set<std::string>* ScreenPlan::Following(const std::string& scene) const {
    const auto it = follows_.find(scene);
    return it != follows_.end() ? &it->second : nullptr;
}

std::vector<std::string> ScreenPlan::ComingScreens(const std::string& shown) const {
    std::vector<std::string> coming;
    const auto next = follows_.find(shown);
    if (next == follows_.end()) {
        return coming;
    }
    coming.assign(next->second.begin(), next->second.end());
    // Where only one screen can follow, and only one after it (the player's turn, the
    // computer's, the result), the one after is as sure to come and may have as little time.
    for (auto only = next; only->second.size() == 1;) {
        // With A to B, B to C and C to A, showing A gives B and then C; the step back to A ends
        // the walk. Each pass adds a name not yet listed, so a ring of screens cannot loop
        // forever.
        only = follows_.find(*only->second.begin());
        if (only == follows_.end() || only->second.size() != 1 ||
            std::find(coming.begin(), coming.end(), *only->second.begin()) != coming.end() ||
            *only->second.begin() == shown) {
            break;
        }
        coming.push_back(*only->second.begin());
    }
    return coming;
}

std::string ScreenPlan::Text() const {
    std::ostringstream out;
    for (const auto& [from, tos] : follows_) {
        for (const std::string& to : tos) {
            out << "follows " << from << ' ' << to << '\n';
        }
    }
    for (const auto& [scene, art] : art_) {
        for (const auto& [sprite, step] : art) {
            out << "art " << scene << ' ' << step << ' ' << sprite << '\n';
        }
    }
    for (const auto& [scene, texts] : texts_) {
        for (const TextLook& look : texts) {
            // The text comes last because it may hold spaces, while the scene is read back up to
            // the first space. The stream returns to decimal for the outline and the sizes after
            // it.
            out << "text " << scene << ' ' << look.size << ' ' << look.align << ' ' << std::hex
                << look.ink << std::dec << ' ' << look.outline << ' ' << Escaped(look.text) << '\n';
        }
    }
    return out.str();
}

void ScreenPlan::Read(std::string_view text, float scale) {
    // A scale of 2 moves steps by 8, and 1.5 by 4.68, rounded to 5. The scale must be above zero
    // for the logarithm.
    const int stepShift = static_cast<int>(std::lround(std::log2(scale) * kRasterStepsPerOctave));
    std::istringstream in{std::string(text)};
    std::string kind;
    while (in >> kind) {
        if (kind == "follows") {
            std::string from;
            std::string to;
            if (in >> from >> to) {
                follows_[from].insert(to);
            }
        } else if (kind == "art") {
            std::string scene;
            int step = 0;
            std::string sprite;
            if (in >> scene >> step && in.get() == ' ' && std::getline(in, sprite) &&
                !sprite.empty()) {
                art_[scene].emplace(sprite, step + stepShift);
            }
            // The getline above has already taken the line break, so the skip at the loop's end
            // would swallow the next line.
            continue;
        } else if (kind == "text") {
            std::string scene;
            TextLook look;
            std::string ink;
            std::string line;
            if (in >> scene >> look.size >> look.align >> ink >> look.outline && in.get() == ' ' &&
                std::getline(in, line) && look.size > 0 &&
                std::from_chars(ink.data(), ink.data() + ink.size(), look.ink, 16).ec ==
                    std::errc()) {
                look.text = Unescaped(line);
                if (scale != 1) {
                    look.size = std::clamp(
                        static_cast<int>(std::lround(static_cast<float>(look.size) * scale)), 4,
                        512);
                    // As a text of that size is drawn.
                    look.outline = look.outline > 0 ? OutlinePixels(look.size) : 0;
                }
                // Appended in the order written, which keeps the most recently drawn first.
                texts_[scene].push_back(std::move(look));
                continue;
            }
            // A field that fails to parse leaves the stream refusing input; clearing it lets the
            // skip below reach the next line.
            in.clear();
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
}

} // namespace app
