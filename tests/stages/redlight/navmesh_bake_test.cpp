// The field's baked navigation mesh is the one a Recast build of the level makes.

#include "tests/stages/redlight/redlight_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "engine/nav/navigation.h"
#include "stages/redlight/redlight_navmesh.h"

namespace redlight::testing {
namespace {

void write_bake(const char* path, std::uint64_t key, const std::vector<unsigned char>& tile) {
    std::ofstream out(path);
    out << "// Made by tests/stages/redlight/navmesh_bake_test.cpp; do not edit.\n";
    out << "namespace nav_bake {\n" << fmt::format("constexpr std::uint64_t key = 0x{:016x}ull;\n", key);
    out << "constexpr unsigned char tile[] = {";
    for (std::size_t i = 0; i < tile.size(); ++i) out << (i % 24 == 0 ? "\n    " : " ") << static_cast<int>(tile[i]) << ",";
    out << "\n};\n}  // namespace nav_bake\n";
}

TEST_F(RedLight, TheBakedNavigationMeshIsTheOneAFreshBuildMakes) {
    enter();
    h.run_frames(2);
    auto& nav = h.engine().system<nf::NavigationSystem>();
    ASSERT_TRUE(nav.has_navmesh());
    const int polygons = nav.polygon_count();
    const std::uint64_t key = nav.layout_key();
    ASSERT_TRUE(nav.rebuild_from_scratch());
    const std::vector<unsigned char> fresh = nav.tile_data();
    ASSERT_FALSE(fresh.empty());
    if (const char* path = std::getenv("NF_BAKE_NAV")) write_bake(path, key, fresh);

    const std::string again = "bake it again: NF_BAKE_NAV=$PWD/stages/redlight/redlight_navmesh.inc build/release/tests/redlight_tests "
                              "--gtest_filter='*Baked*'";
    EXPECT_EQ(key, baked_nav_key()) << "the field's layout changed; " << again;
    EXPECT_TRUE(std::ranges::equal(fresh, baked_nav_mesh())) << "Recast makes another mesh now; " << again;
    EXPECT_EQ(h.log().count(fmt::format("Navigation mesh baked: {} polygons", polygons)), 1u) << "the level's load used the bake";
    EXPECT_EQ(h.log().count(fmt::format("Navigation mesh built: {} polygons", polygons)), 1u) << "only the check built one";
    EXPECT_EQ(nav.polygon_count(), polygons);
}

}  // namespace
}  // namespace redlight::testing
