// The game's own data failing its checks: malformed level map files, bad enemy
// entries, templates without OderIdEnemy and a road whose side strips cannot be made.
// Each is one clear error line; the level still builds and the run can start.

#include "tests/stages/runner/runner_test_support.h"

#include <optional>
#include <set>

#include <fmt/format.h>

#include "stages/runner/level_map.h"
#include "stages/runner/runner_texts.h"

namespace runner::testing {
namespace {

namespace texts = runner::texts;

std::string line(std::string_view format, auto... args) { return fmt::format(fmt::runtime(format), args...); }

// "1_1,2_1,3_1,4_1,1_1,...": n entries of one group each, over the four types.
std::string many_entries(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + std::to_string(1 + i % 4) + "_1";
    return out;
}

TEST(RunnerMapErrors, EachMalformedMapLogsItsErrorAndTheLevelStillBuilds) {
    struct Case {
        const char* what;
        std::optional<std::string> text;  // nullopt: no file at all
        std::string error_prefix;         // the start of the error line expected ({}: the file's path)
        int groups;                       // groups the level still makes
    } cases[] = {
        {"no file", std::nullopt, "Level map: cannot read {}", 0},
        {"not JSON", "{\"dataMap\": [", "Level map: {} is not valid JSON (", 0},
        {"number too large for a double", R"({"dataMap": [{"id": 1e999, "enemy": "1_2"}]})",
         "Level map: {} is not valid JSON (", 0},
        {"no dataMap list", "[1, 2]", "Level map: {} has no \"dataMap\" list", 0},
        {"dataMap not a list", R"({"dataMap": {"enemy": "1_2"}})", "Level map: {} has no \"dataMap\" list", 0},
        {"empty list", R"({"dataMap": []})", std::string(texts::err_no_records), 0},
        {"record not an object", R"({"dataMap": [7]})", line(texts::err_map_shape, "record 0 is not an object"), 0},
        {"enemy not a string", R"({"dataMap": [{"enemy": 12}]})",
         line(texts::err_map_shape, "record 0 member \"enemy\" has the wrong type"), 0},
        {"whole number past int", R"({"dataMap": [{"num_coin": 99999999999, "enemy": "1_2"}]})",
         line(texts::err_map_shape, "record 0 member \"num_coin\" is out of range"), 2},
        {"negative number past int", R"({"dataMap": [{"HpBoss": -2147483649, "enemy": "1_2"}]})",
         line(texts::err_map_shape, "record 0 member \"HpBoss\" is out of range"), 2},
        {"entry without _", map_with("1_2,12"), line(texts::err_bad_entry, "12"), 2},
        {"entry not numbers", map_with("a_b,1_1"), line(texts::err_bad_entry, "a_b"), 1},
        {"three parts", map_with("1_2_3,2_1"), line(texts::err_bad_entry, "1_2_3"), 1},
        {"negative count", map_with("1_-2,2_1"), line(texts::err_bad_entry, "1_-2"), 1},
        {"type past the templates", map_with("9_1,1_1"), line(texts::err_bad_type, 9, 4), 1},
        {"negative type", map_with("-1_1,1_1"), line(texts::err_bad_type, -1, 4), 1},
        // Counts whose sum is past the integer range: each is read as the most a track holds.
        {"counts past the integer range", map_with("1_2147483647,2_2147483647"),
         line(texts::err_count_cap, "1_2147483647", timing::max_groups, timing::max_groups), timing::max_groups},
        {"a thousand groups of one type", map_with("1_1000"),
         line(texts::err_count_cap, "1_1000", timing::max_groups, timing::max_groups), timing::max_groups},
        {"a thousand entries of one group", map_with(many_entries(1000)),
         line(texts::err_groups_cap, 1000, timing::max_groups, timing::max_groups), timing::max_groups},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<MapFile> file;
        std::string path = "/nonexistent/ninefold/level_map.json";
        if (c.text) {
            file.emplace(*c.text);
            path = file->path();
        }
        RunnerGame g({.map_path = path});
        g.enter();
        g.run_to_ready();
        const std::string prefix = fmt::format(fmt::runtime(c.error_prefix), path);
        EXPECT_EQ(lines_starting(g.h, prefix), 1u) << prefix;
        EXPECT_EQ(static_cast<int>(g.level().managerEnemy.size()), c.groups);
        if (c.groups == 0) {
            EXPECT_EQ(runner::split_cells(g.level().generation_map).size(), 10u) << "the ten-cell track";
        }
        // Still a level: the start panel and the scout are up, and a tap starts the run.
        EXPECT_TRUE(g.shown(names::start_ui));
        g.start_level();
        g.run_to(g.now() + 0.5);
        EXPECT_GT(g.follower().distanceTravelled, 0.0f);
    }
}

TEST(RunnerMapErrors, TheShippedMapReadsCleanly) {
    const runner::MapRead read = runner::read_level_map(runner::level_map_path());
    EXPECT_TRUE(read.errors.empty()) << (read.errors.empty() ? "" : read.errors.front());
    ASSERT_FALSE(read.map.dataMap.empty());
    std::vector<std::string> errors;
    const auto entries = runner::parse_enemy_list(read.map.dataMap[0].enemy, errors);
    EXPECT_TRUE(errors.empty());
    std::set<int> types;
    for (const auto& e : entries) types.insert(e.type);
    EXPECT_EQ(types, (std::set<int>{groups::barrier, groups::spikes, groups::saw, groups::walker})) << "a lively first track";
}

TEST(RunnerMapErrors, ATemplateWithoutOderIdEnemyIsSkipped) {
    MapFile map(map_with("1_2,2_2"));
    RunnerGame g({.map_path = map.path()});
    g.enter();  // the builder started; the track is made a frame later
    g.level().listEnemy[groups::spikes] = nf::Template("Bare", [](nf::GameObject&) {});
    g.run_to_ready();
    EXPECT_EQ(g.h.log().count(line(texts::err_no_order, groups::spikes)), 2u);
    EXPECT_EQ(g.level().managerEnemy.size(), 2u) << "the barriers are still placed";
    EXPECT_TRUE(g.shown(names::start_ui));
}

TEST(RunnerMapErrors, SideStripsThatCannotBeMadeGiveUpAndTheLevelGoesOn) {
    RunnerGame g;
    g.enter();
    // A road without its surface: no strip can be copied from it.
    g.level().pre_road = nf::Template("BrokenRoad", [](nf::GameObject& root) {
        root.engine().create_object("Path", &root)->add_component<nf::PathCreator>();
    });
    g.run_to_ready();
    EXPECT_EQ(g.level().strips(), 0);
    EXPECT_TRUE(g.h.log().contains(line(texts::err_strips, 3, "the road has no surface mesh", 0)));
    EXPECT_FALSE(g.level().managerEnemy.empty()) << "the placing routine still ran";
    EXPECT_TRUE(g.shown(names::start_ui));
    EXPECT_TRUE(g.shown(names::finish));
}

}  // namespace
}  // namespace runner::testing
