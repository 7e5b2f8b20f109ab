// Where the level map is looked for: the file the command line names, data/ beside the
// binary, the install's data folder, and nowhere else (a stray data/level_map.json in a
// folder above the binary is not the game's).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "stages/runner/level_map.h"

namespace runner::testing {
namespace {

namespace fs = std::filesystem;

TEST(RunnerMapPlaces, TheNamedFileThenBesideTheBinaryThenTheInstallNeverAFolderAbove) {
    const fs::path root = fs::temp_directory_path() / ("runner_places_" + std::to_string(::getpid()));
    const fs::path bin = root / "game" / "bin";
    const fs::path beside = bin / "data" / "level_map.json";
    const fs::path install = root / "share" / "ninefold" / "level_map.json";
    const fs::path above = root / "game" / "data" / "level_map.json";  // a folder above the binary
    struct Case {
        const char* what;
        bool has_beside, has_install, has_above;
        std::string named;
        fs::path found;
    } cases[] = {
        {"beside the binary first", true, true, true, "", beside},
        {"else the install's data folder", false, true, true, "", install},
        {"never a folder above: the first place tried, for the error", false, false, true, "", beside},
        {"the named file, even when it is missing", true, true, true, (root / "mine.json").string(), root / "mine.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        for (auto [path, has] : {std::pair{beside, c.has_beside}, {install, c.has_install}, {above, c.has_above}}) {
            if (!has) continue;
            fs::create_directories(path.parent_path());
            std::ofstream(path) << "{}";
        }
        fs::create_directories(bin);
        EXPECT_EQ(find_level_map({.named = c.named, .binary_folder = bin.string(), .install_data = install.parent_path().string()}),
                  c.found.string());
    }
    fs::remove_all(root);
}

TEST(RunnerMapPlaces, TheGamesOwnMapIsFoundBesideTheBinary) {
    // The build puts the game's data beside its binaries, this suite's too.
    set_level_map_file("");
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    ASSERT_FALSE(ec);
    EXPECT_EQ(level_map_path(), (exe.parent_path() / "data" / "level_map.json").string());
    set_level_map_file("/some/where/else.json");
    EXPECT_EQ(level_map_path(), "/some/where/else.json");
    set_level_map_file("");
}

}  // namespace
}  // namespace runner::testing
