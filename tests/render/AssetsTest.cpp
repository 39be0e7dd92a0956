/*
 * Runs each SVG picture through the SDL_image loader and through plain text checks, so that art
 * the rasteriser cannot draw properly fails here rather than on screen. The table of cases drives
 * the parameterised tests: they load a picture, draw it at two sizes and measure how much of it is
 * drawn, then search its source for unsupported features. A last test walks the asset folder and
 * fails for an SVG that has no row in the table.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = RPS_ASSETS_DIR;

struct AssetCase {
    std::string_view file;
    double minCoverage = 0.0; // share of pixels that must be drawn, so a mostly-empty picture fails
};

// A new SVG needs a row here or EverySvgInTheFolderIsChecked fails, and a row whose file is gone
// fails the loading tests.
constexpr AssetCase kAssetCases[] = {
    {"hand_rock.svg", 0.3},      {"hand_paper.svg", 0.25},    {"hand_scissors.svg", 0.25},
    {"icon_win.svg", 0.5},       {"icon_lose.svg", 0.3},      {"icon_draw.svg", 0.3},
    {"fighter_body.svg", 0.3},   {"fighter_glove.svg", 0.4},  {"mat.svg", 0.4},
    {"track.svg", 0.6},          {"backdrop.svg", 0.99},      {"title.svg", 0.7},
    {"icon.svg", 0.9},           {"button.svg", 0.8},         {"speaker_on.svg", 0.25},
    {"speaker_off.svg", 0.2},    {"music_on.svg", 0.2},       {"music_off.svg", 0.25},
    {"icon_empty.svg", 0.3},     {"arena_far.svg", 0.95},     {"arena_stands.svg", 0.55},
    {"plate.svg", 0.9},          {"panel.svg", 0.9},          {"shade.svg", 0.99},
    {"fx_spark.svg", 0.2},       {"fx_ring.svg", 0.15},       {"bar.svg", 0.9},
    {"crowd_body.svg", 0.8},     {"crowd_head.svg", 0.7},     {"stands_cap.svg", 0.3},
    {"stands_tier.svg", 0.99},   {"stands_rail_0.svg", 0.99}, {"stands_rail_1.svg", 0.99},
    {"stands_rail_2.svg", 0.99}, {"stands_floor.svg", 0.99},  {"roof_truss.svg", 0.99},
    {"roof_left.svg", 0.99},     {"roof_right.svg", 0.99},    {"roof_banner_0.svg", 0.99},
    {"roof_banner_1.svg", 0.99}, {"roof_tiers.svg", 0.99},    {"roof_floor.svg", 0.99},
};

// GoogleTest finds this by argument-dependent lookup and prints the file name for a parameter
// instead of the struct's raw bytes.
void PrintTo(const AssetCase& asset, std::ostream* out) {
    *out << asset.file;
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Renders at the given size; a side given as 0 follows the aspect ratio, both 0 the own size.
Surface Render(const fs::path& path, int width = 0, int height = 0) {
    SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
    if (rw == nullptr) {
        return {nullptr, SDL_FreeSurface};
    }
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, width, height);
    // The sized SVG loader leaves the stream open, so it is closed here whether or not loading
    // worked.
    SDL_RWclose(rw);
    if (raw == nullptr) {
        return {nullptr, SDL_FreeSurface};
    }
    // One known layout, so the alpha byte is found the same way whatever the loader returned.
    Surface rgba(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    // The conversion made a new surface, so the loaded one is freed even when converting failed
    // and rgba is null.
    SDL_FreeSurface(raw);
    return rgba;
}

// Any alpha above zero counts as drawn, so faint edge pixels count in full: 512 such pixels on a
// 64 by 32 surface give 0.25. The surface must have Render's four-byte layout and sides above
// zero, or the division has no meaning.
double Coverage(const SDL_Surface& surface) {
    long drawn = 0;
    const auto* pixels = static_cast<const unsigned char*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y) {
        // Rows lie pitch bytes apart, which can be more than 4 * w.
        const unsigned char* row = pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch;
        for (int x = 0; x < surface.w; ++x) {
            // RGBA32 names the order of bytes in memory on either endianness, so alpha is the
            // fourth byte.
            drawn += row[4 * x + 3] != 0 ? 1 : 0;
        }
    }
    return static_cast<double>(drawn) / (static_cast<double>(surface.w) * surface.h);
}

class Asset : public testing::TestWithParam<AssetCase> {
protected:
    // No subsystem is started, so the tests need no display or sound device.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }

    [[nodiscard]] fs::path Path() const { return kAssets / GetParam().file; }
};

// IMG_Load has to recognise the format by itself, whereas Render calls the SVG loader directly.
TEST_P(Asset, LoadsWithImgLoad) {
    Surface surface(IMG_Load(Path().string().c_str()), SDL_FreeSurface);
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    EXPECT_GT(surface->w, 0);
    EXPECT_GT(surface->h, 0);
}

TEST_P(Asset, DrawsEnoughOfItsAreaFromSmallToLarge) {
    const Surface natural = Render(Path());
    ASSERT_NE(natural, nullptr) << IMG_GetError();
    const double aspect = static_cast<double>(natural->w) / natural->h;
    for (const int longest : {64, 512}) {
        // Giving only the longer side leaves the loader to keep the aspect ratio.
        const Surface surface =
            aspect >= 1.0 ? Render(Path(), longest, 0) : Render(Path(), 0, longest);
        ASSERT_NE(surface, nullptr) << longest << " px: " << IMG_GetError();
        EXPECT_EQ(std::max(surface->w, surface->h), longest);
        // A picture of natural size 200 by 100 has aspect 2, so at 64 the shorter side should be
        // 32; one pixel either way is left for rounding.
        const double shorter = aspect >= 1.0 ? longest / aspect : longest * aspect;
        EXPECT_NEAR(std::min(surface->w, surface->h), shorter, 1.0) << longest << " px";
        EXPECT_GE(Coverage(*surface), GetParam().minCoverage) << longest << " px";
    }
}

// The built-in rasteriser ignores text, filters, CSS and references to other elements or
// files: a picture that leans on them draws wrong with no error, so none may appear.
TEST_P(Asset, UsesOnlyWhatTheRasteriserDraws) {
    const std::string svg = ReadFile(Path());
    // A file that cannot be opened reads as an empty string, in which no banned text would be
    // found.
    ASSERT_FALSE(svg.empty());
    EXPECT_NE(svg.find("viewBox=\""), std::string::npos);
    // This is a plain substring search: "href" also catches "xlink:href", and a match inside an
    // XML comment fails too.
    for (const std::string_view banned : {"<text", "<filter", "<style", "style=", "<image", "<use",
                                          "<pattern", "<mask", "<clipPath", "href", "<script"}) {
        EXPECT_EQ(svg.find(banned), std::string::npos) << banned;
    }
}

// A gradient in bounding-box units needs its end points in percent: the rasteriser reads plain
// fractions such as x2="1" as user units and paints the whole shape in one stop's colour.
TEST_P(Asset, GradientEndPointsAreInPercentUnlessInUserSpace) {
    const std::string svg = ReadFile(Path());
    const std::regex gradient("<linearGradient[^>]*>");
    const std::regex point(R"(\b[xy][12]="([^"]*)\")");
    for (auto tag = std::sregex_iterator(svg.begin(), svg.end(), gradient);
         tag != std::sregex_iterator(); ++tag) {
        // The inner iterators point into this string, so it must be a named copy that outlives
        // their loop.
        const std::string text = tag->str();
        if (text.find("userSpaceOnUse") != std::string::npos) {
            continue;
        }
        for (auto p = std::sregex_iterator(text.begin(), text.end(), point);
             p != std::sregex_iterator(); ++p) {
            const std::string value = (*p)[1].str();
            // An end point that is left out is not reported; an empty value is tested first
            // because back() needs a character.
            EXPECT_TRUE(!value.empty() && value.back() == '%') << text;
        }
    }
}

std::string AssetTestName(const testing::TestParamInfo<AssetCase>& param) {
    // Test names may hold only letters, digits and underscores, so "icon_win.svg" becomes
    // "icon_win". Two files that differ only in extension would clash.
    std::string name(param.param.file.substr(0, param.param.file.find('.')));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryAsset, Asset, testing::ValuesIn(kAssetCases), AssetTestName);

TEST(Assets, EverySvgInTheFolderIsChecked) {
    std::set<std::string> known;
    for (const AssetCase& asset : kAssetCases) {
        known.emplace(asset.file);
    }
    // Iterating over a missing folder would throw, so the test stops here with the path instead.
    ASSERT_TRUE(fs::is_directory(kAssets)) << kAssets;
    for (const fs::directory_entry& entry : fs::directory_iterator(kAssets)) {
        if (entry.path().extension() == ".svg") {
            EXPECT_TRUE(known.contains(entry.path().filename().string())) << entry.path();
        }
    }
}

} // namespace
