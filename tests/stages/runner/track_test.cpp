// The track builder on the real level: the track string for fixed seeds, the bends at
// whole-number steps, the finish near the end, groups on their cells, and the group
// sizes' round cap.

#include "tests/stages/runner/runner_test_support.h"

#include <numeric>
#include <set>

#include "engine/physics/collider.h"
#include "engine/render/render.h"

namespace runner::testing {
namespace {

// Builds real tracks from small map files and checks the cell string against the geometry made
// from it: bends, finish, placed groups and road mesh. The cell count ties these together, since
// one cell is one unit of z, so the tests derive expected positions from the track's length. Seeds
// fix the random draws where an exact track is expected; elsewhere only ranges are checked. This
// helper writes cells in the comma-separated form of generation_map, with no comma at either end.
std::string cells_text(const std::vector<int>& cells) {
    std::string s;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) s += ',';
        s += std::to_string(cells[i]);
    }
    return s;
}

TEST(RunnerTrack, TheExampleListGivesItsTrackForFixedSeeds) {
    // Entries 1_2 and 3_1: draws 3, 1, 1 with gaps 5, 7, 6 make 31 cells.
    std::vector<int> cells(31, 0);
    // Five empty cells come first, so the 3 lands on cell 5. Its gap of 5 puts the next group on 5
    // + 1 + 5 = 11, and the gap of 7 puts the last on 11 + 1 + 7 = 19. The gap of 6 and five
    // closing cells bring the length to 31.
    cells[5] = 3;
    cells[11] = cells[19] = 1;
    MapFile map(map_with("1_2,3_1"));
    struct Case {
        std::uint64_t seed;
        std::vector<float> bends;  // K = 4: step 31 / 3 = 10; K = 3: step 31 / 2 = 15
    } cases[] = {{13, {10.0f, 20.0f}}, {63, {15.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        RunnerGame g({.map_path = map.path()}, c.seed);
        g.enter();
        g.run_to_ready();
        EXPECT_EQ(g.level().generation_map, cells_text(cells));
        EXPECT_EQ(group_cells(g.level()), (std::vector<int>{5, 11, 19}));
        // Exact float comparison works because the step is a whole number: the division drops its
        // remainder, which leaves the last stretch longer, from 20 to 31 with two bends.
        EXPECT_EQ(bend_z(g.level()), c.bends);
        const auto& path = g.level().cs_road->bezier_path();
        const glm::vec3 end = path.point(path.num_points() - 1);
        EXPECT_EQ(end, glm::vec3(0.0f, 0.0f, 31.0f));
        // Anchors sit at every third point, with control points between them. The loop skips the
        // first and last anchor because only the inner ones are drawn at random.
        for (std::size_t k = 1; k + 1 < path.num_anchors(); ++k) {
            const glm::vec3 a = path.point(k * 3);
            EXPECT_EQ(a.x, std::floor(a.x));
            EXPECT_GE(a.x, -5.0f);
            EXPECT_LE(a.x, 4.0f);
            EXPECT_GE(a.y, 0.0f);
            EXPECT_LE(a.y, 2.0f);
        }
        // The finish stands four units before the end of the track: 31 - 4 = 27.
        EXPECT_EQ(g.h.engine().find(names::finish)->transform().position(), glm::vec3(0.0f, 0.0f, 27.0f));
    }
}

TEST(RunnerTrack, ShortListsAndTypeZero) {
    struct Case {
        const char* enemy;
        int groups;         // created
        int min_len, max_len;
    } cases[] = {
        {"1_0", 0, 10, 10},              // ten empty cells
        {"2_1", 1, 16, 18},              // one group: 10 + 1 + a gap of 5 to 7
        {"0_3,1_1", 1, 10 + 4 + 20, 10 + 4 + 28},  // type 0 lengthens the track, makes nothing
    };
    std::set<std::size_t> bend_counts;
    for (const auto& c : cases) {
        MapFile map(map_with(c.enemy));
        // Only the ten-cell track is checked for its bend count, so it gets more seeds; the other
        // lists need just their length range.
        const std::uint64_t seeds = c.min_len == 10 ? 8 : 3;  // both bend counts show up within 8
        for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
            SCOPED_TRACE(std::string(c.enemy) + " seed " + std::to_string(seed));
            RunnerGame g({.map_path = map.path()}, seed);
            g.enter();
            g.run_to_ready();
            const auto cells = runner::split_cells(g.level().generation_map);
            const int len = static_cast<int>(cells.size());
            EXPECT_GE(len, c.min_len);
            EXPECT_LE(len, c.max_len);
            EXPECT_EQ(static_cast<int>(g.level().managerEnemy.size()), c.groups);
            // Comparing with a std::string compares the text; two const char pointers would
            // compare addresses.
            if (c.enemy == std::string("2_1")) {
                // The gap drawn after the group changes the length but not the group's place, so
                // it is cell 5 for each seed.
                EXPECT_EQ(group_cells(g.level()), std::vector<int>{5});
            }
            EXPECT_FLOAT_EQ(g.h.engine().find(names::finish)->transform().position().z, static_cast<float>(len - 4));
            if (len == 10) {
                // Ten cells give a step of 10 / 2 = 5 with one bend, or 10 / 3 = 3 with two, at 3
                // and 6.
                const auto z = bend_z(g.level());
                bend_counts.insert(z.size());
                EXPECT_TRUE(z == std::vector<float>{5.0f} || z == (std::vector<float>{3.0f, 6.0f})) << z.size();
            }
        }
    }
    EXPECT_EQ(bend_counts, (std::set<std::size_t>{1, 2})) << "both K = 3 and K = 4 drawn over the seeds";
}

TEST(RunnerTrack, GroupSizesStopAfterAHundredRounds) {
    RunnerGame g;
    g.enter();
    auto& level = g.level();
    struct Case {
        int total;
        bool exact;  // sums to the total (always, up to 100)
    } cases[] = {{0, true}, {1, true}, {2, true}, {7, true}, {100, true}, {150, false}, {1000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        // Each size is at least 1, so a hundred rounds can always fill a total of 100. Beyond that
        // the sum depends on the draws, and for 1000 even a hundred threes reach only 300, so just
        // the upper bound is checked.
        const auto sizes = level.createRandomList(c.total, {3, 2, 1});
        const int sum = std::accumulate(sizes.begin(), sizes.end(), 0);
        EXPECT_LE(sizes.size(), 100u);
        EXPECT_LE(sum, c.total);
        if (c.exact) {
            EXPECT_EQ(sum, c.total);
        }
        for (int v : sizes) EXPECT_TRUE(v >= 1 && v <= 3);
    }
    // More asked than a track holds: the track holds exactly that many, which the hundred
    // rounds always lay in full.
    level.data_Map.dataMap = {{.enemy = "1_1000"}};
    const auto cells = runner::split_cells(level.CreateMapRandom());
    const auto groups = std::count(cells.begin(), cells.end(), "1");
    EXPECT_EQ(groups, runner::timing::max_groups);
}

TEST(RunnerTrack, TheRoadHasTwoBorderStripsShowingItsMesh) {
    RunnerGame g;
    g.enter();
    g.run_to_ready();
    nf::GameObject* road = g.level().ob_road.get();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(g.level().strips(), 2);
    auto* surface = road->child(1)->get_component<nf::MeshRenderer>();
    EXPECT_EQ(surface->shared_material(), g.level().list_main_road[0]);
    int strips = 0;
    // Child 1 is the road surface and the border strips follow it, so each child from index 2 on
    // must be a strip.
    for (std::size_t i = 2; i < road->child_count(); ++i) {
        nf::GameObject* s = road->child(i);
        auto* r = s->get_component<nf::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->mesh, surface->mesh) << "the strips show the road's own band";
        EXPECT_EQ(r->shared_material(), g.level().list_m_road2[0]);
        EXPECT_NE(s->get_component<nf::MeshCollider>(), nullptr);
        EXPECT_FLOAT_EQ(std::fabs(s->transform().local_position().x), 0.5f);
        EXPECT_FLOAT_EQ(s->transform().local_position().y, -0.1f);
        ++strips;
    }
    EXPECT_EQ(strips, 2);
    // The band follows the bent path to the end of the track.
    const float len = static_cast<float>(runner::split_cells(g.level().generation_map).size());
    const nf::VertexPath& path = g.level().cs_road->path();
    // Asking for the full length with stop gives the path's end point instead of wrapping round to
    // the start.
    EXPECT_NEAR(path.point_at_distance(path.length(), nf::EndOfPathInstruction::stop).z, len, 1e-3f);
    EXPECT_NEAR(surface->mesh->bounds_max.z, len, 1.5f);
    // Tighter than the check above on the short side: for 31 cells the mesh may reach 32.5 but
    // must not end before 30.99, or the road would stop short of the track.
    EXPECT_GT(surface->mesh->bounds_max.z, len - 0.01f);
}

}  // namespace
}  // namespace runner::testing
