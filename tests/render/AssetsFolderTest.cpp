/*
 * Checks how app::AssetsDirFor chooses the asset folder from the program's folder: a marker file
 * there names it, otherwise it is derived from the folder's parent.
 */
#include "../support/TempDir.hpp"
#include "render/Assets.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using rpstest::TempDir;

TEST(AssetsFolder, ABuildFolderNamesItsAssetsAndAnyOtherFolderReadsTheInstalledCopy) {
    TempDir dir;
    const fs::path build = dir.path() / "build";
    const fs::path games = dir.path() / "usr" / "games";
    fs::create_directories(build);
    fs::create_directories(games);
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read; the expected path lacks the newline written here.
    std::ofstream(build / app::kBuildTreeAssetsFile) << "/src/tree/assets\n";
    EXPECT_EQ(app::AssetsDirFor(build), "/src/tree/assets");
    EXPECT_EQ(app::AssetsDirFor(games), dir.path() / "usr" / "share" / "games" / "rps-duel");
    // An empty file names nothing.
    std::ofstream(games / app::kBuildTreeAssetsFile);
    EXPECT_EQ(app::AssetsDirFor(games), dir.path() / "usr" / "share" / "games" / "rps-duel");
}

TEST(AssetsFolder, WhereTheProgramIsCannotBeToldTheInstalledCopyUnderItsPrefixIsRead) {
    const fs::path assets = app::AssetsDirFor({});
    EXPECT_TRUE(assets.is_absolute()) << assets;
    EXPECT_EQ(assets.filename(), "rps-duel");
    EXPECT_EQ(assets.parent_path().filename(), "games");
}

TEST(AssetsFolder, TheBuiltProgramsFolderNamesTheSourceTreesAssets) {
    // canonical throws for a path that does not exist, so this also proves that both folders are
    // there.
    EXPECT_EQ(fs::canonical(app::AssetsDirFor(fs::path(RPS_BINARY).parent_path())),
              fs::canonical(RPS_ASSETS_DIR));
}

} // namespace
