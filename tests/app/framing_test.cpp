// Every level's camera, read from its real scene while its bot plays: each figure the
// player must watch stands at least 6 % of a 1080 × 1920 portrait screen tall, and the
// player stays in the lower half of the screen where the level puts it on the ground.
#include "app/stage_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/render/render.h"
#include "scenes/kit/figure.h"
#include "tests/support/stage_fixture.h"

namespace {

constexpr glm::vec2 screen{1080.0f, 1920.0f};
constexpr float min_height = 0.06f * screen.y;

// The screen box of what an object draws: a kit figure's suit and skin, otherwise every
// active renderer under it. Nothing when the object draws nothing in front of the camera.
struct ScreenBox {
    glm::vec2 lo{std::numeric_limits<float>::max()};
    glm::vec2 hi{std::numeric_limits<float>::lowest()};
    bool empty() const { return lo.x > hi.x; }
    float height() const { return hi.y - lo.y; }
    float middle_y() const { return 0.5f * (lo.y + hi.y); }
    bool on_screen() const { return !empty() && hi.x > 0.0f && lo.x < screen.x && hi.y > 0.0f && lo.y < screen.y; }
};

ScreenBox screen_box(const nf::Camera& cam, const nf::GameObject& object) {
    std::vector<const nf::MeshRenderer*> parts;
    if (auto* rig = object.get_component_in_children<kit::FigureRig>()) {
        for (const auto& r : rig->body_renderers) if (r && r->game_object().active_in_hierarchy()) parts.push_back(r.get());
        for (const auto& r : rig->skin_renderers) if (r && r->game_object().active_in_hierarchy()) parts.push_back(r.get());
    } else {
        for (auto* r : object.get_components_in_children<nf::MeshRenderer>()) parts.push_back(r);
    }
    ScreenBox box;
    for (const nf::MeshRenderer* r : parts) {
        if (!r->mesh) continue;
        const glm::mat4 m = r->game_object().transform().local_to_world();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local{(corner & 1) ? r->mesh->bounds_max.x : r->mesh->bounds_min.x,
                                  (corner & 2) ? r->mesh->bounds_max.y : r->mesh->bounds_min.y,
                                  (corner & 4) ? r->mesh->bounds_max.z : r->mesh->bounds_min.z};
            const auto px = cam.world_to_screen(glm::vec3(m * glm::vec4(local, 1.0f)), screen);
            if (!px) continue;
            box.lo = glm::min(box.lo, *px);
            box.hi = glm::max(box.hi, *px);
        }
    }
    return box;
}

// Watched figures: an object by name, or every child of a group whose name starts with
// `member` and that shows on the screen (one off it has the level's edge pointer instead).
struct Watched {
    std::string name;
    bool group = false;
    std::string member;
};

struct FramingCase {
    int build_index;
    const char* level;
    std::vector<double> moments;    // game seconds after the level was entered
    std::vector<Watched> watched;
    const char* player = nullptr;   // kept in the lower half; nullptr where the level views it otherwise
    game::AutoplayGoal goal = game::AutoplayGoal::win;

    friend void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.level; }
};

std::vector<const nf::GameObject*> watched_objects(nf::Engine& e, const Watched& w) {
    std::vector<const nf::GameObject*> out;
    nf::GameObject* g = e.find(w.name);
    if (!g) return out;
    if (!w.group) {
        out.push_back(g);
        return out;
    }
    for (std::size_t i = 0; i < g->child_count(); ++i)
        if (g->child(i)->active_in_hierarchy() && g->child(i)->name().starts_with(w.member)) out.push_back(g->child(i));
    return out;
}

game::StageEntry entry_for(int build_index) {
    for (auto& s : app::stage_list())
        if (s.level.build_index == build_index) return s;
    ADD_FAILURE() << "no stage at build index " << build_index;
    return {};
}

class Framing : public ::testing::TestWithParam<FramingCase> {};

class FramedLevel : public game::testing::StageGame {
public:
    explicit FramedLevel(game::StageEntry entry) : StageGame(std::move(entry)) {}
    nf::Engine& engine() { return h.engine(); }
};

TEST_P(Framing, WatchedFiguresReadOnAPortraitScreen) {
    const FramingCase& c = GetParam();
    FramedLevel level(entry_for(c.build_index));
    std::size_t next = 0;
    std::vector<std::string> faults;
    level.play_with_bot({.goal = c.goal, .seconds = c.moments.back() + 1.0, .watch = [&] {
        if (next >= c.moments.size() || level.now() + 1e-9 < c.moments[next]) return;
        const double at = c.moments[next++];
        nf::Engine& e = level.engine();
        const nf::Camera* cam = nf::Camera::main(e);
        if (!cam) {
            faults.push_back(fmt::format("at {:.1f} s no camera draws", at));
            return;
        }
        std::size_t seen = 0;
        for (const Watched& w : c.watched) {
            for (const nf::GameObject* g : watched_objects(e, w)) {
                const ScreenBox box = screen_box(*cam, *g);
                if (w.group && !box.on_screen()) continue;
                ++seen;
                if (box.empty() || box.height() < min_height)
                    faults.push_back(fmt::format("at {:.1f} s {} is {:.0f} px tall of {:.0f} (needs {:.0f})", at, g->name(),
                                                 box.empty() ? 0.0f : box.height(), screen.y, min_height));
                if (c.player && g->name() == c.player && !box.empty() && box.middle_y() < 0.5f * screen.y)
                    faults.push_back(fmt::format("at {:.1f} s the player's middle is at {:.0f} px, above the screen's half",
                                                 at, box.middle_y()));
            }
        }
        if (seen == 0) faults.push_back(fmt::format("at {:.1f} s none of the watched figures is in the scene", at));
    }});
    EXPECT_EQ(next, c.moments.size()) << c.level << ": the level ended before every moment was looked at";
    for (const auto& f : faults) ADD_FAILURE() << c.level << ": " << f;
}

// Moments fall while the bot plays (it starts each level within about a second).
INSTANTIATE_TEST_SUITE_P(Levels, Framing, ::testing::Values(
    // The seated player and the warden over the tray.
    FramingCase{2, "candy", {1.0, 4.0, 8.0}, {{"Player"}, {"Guard"}}},
    // Both teams on the rope: the near team holds the player.
    FramingCase{3, "tug of war", {1.0, 3.0, 5.0}, {{"Player"}, {"Far0"}, {"Far1"}, {"Far2"}}, "Player"},
    // The player on the bridge, from the first row to the far ones.
    FramingCase{4, "glass bridge", {1.0, 4.0, 8.0}, {{"Player"}}, "Player"},
    // Through a pane: the fall camera keeps the falling, then fallen, figure in full view.
    FramingCase{4, "glass bridge, fallen", {4.0, 5.0}, {{"Player"}}, nullptr, game::AutoplayGoal::lose},
    // The falling figure, seen from in front of it down the shaft.
    FramingCase{5, "fall", {1.0, 3.0, 5.0}, {{"FallFigure"}}},
    // The runner on its road.
    FramingCase{6, "runner", {1.0, 4.0, 8.0}, {{"Player"}}, "Player"},
    // The player and the warden across the table.
    FramingCase{7, "dice", {1.0, 3.0}, {{"Player"}, {"Guard"}}},
    // The hunter and every opponent still standing that shows on the screen.
    FramingCase{8, "hunter", {1.0, 4.0, 8.0}, {{"Player"}, {"Opponents", true, "Opponent"}}, "Player"},
    // The player before the boss.
    FramingCase{9, "boss", {1.0, 3.0, 5.0}, {{"Player"}, {"Boss"}}, "Player"}),
    [](const auto& p) {
        return fmt::format("level{}{}", p.param.build_index, p.param.goal == game::AutoplayGoal::lose ? "_losing" : "");
    });

}  // namespace
