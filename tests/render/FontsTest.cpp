#include "render/Fonts.hpp"

#include "../support/TempDir.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(DefaultFontFile, TakesTheKnownFileWhenItIsThereElseAsksFontconfig) {
    rpstest::TempDir dir;
    const auto present = dir.path() / "Font.ttf";
    std::ofstream(present) << "font";
    EXPECT_EQ(app::DefaultFontFile(present), present.string());
    EXPECT_EQ(app::DefaultFontFile(dir.path() / "missing.ttf"),
              app::FindFontFile("DejaVu Sans:bold"));
}

} // namespace
