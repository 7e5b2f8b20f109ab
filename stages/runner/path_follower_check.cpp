/*
 * Travels along the road's path once per frame and dresses the track as it passes, revealing enemy
 * groups and laying scenery at set fractions of the length. update does the travelling and the
 * checks, reveal places one group, and lay_scenery picks the sides for land_piece, which may add
 * clouds through randomCloud. The groups and the choice of scenery piece come from Control_level.
 * Past the end of the path the object deactivates itself.
 */
#include "stages/runner/path_follower_check.h"

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "stages/runner/control_level.h"
#include "stages/runner/oder_id_enemy.h"
#include "stages/runner/runner_texts.h"

namespace runner {


std::vector<float> PathFollowerCheck::default_marks() {
    std::vector<float> marks;
    // Gives 0.05, 0.10 and so on up to 0.95. Multiplying the index avoids the rounding error that
    // repeated adding would build up.
    for (int i = 1; i <= 19; ++i) marks.push_back(0.05f * static_cast<float>(i));
    return marks;
}

void PathFollowerCheck::resetCheckFollow() {
    is_run = true;
    distanceTravelled = 0.0f;
}

void PathFollowerCheck::update() {
    nf::PathCreator* road = roadPath.get();
    if (!is_run || !road) return;
    const nf::VertexPath& path = road->path();
    distanceTravelled += speed * static_cast<float>(engine().time().delta);
    const glm::vec3 s = path.point_at_distance(distanceTravelled, endOfPathInstruction);
    transform().set_position(s);

    if (auto* level = Control_level::Instance.get()) {
        // Copied first: a reveal may not add groups, but the list is the builder's.
        const auto groups = level->managerEnemy;
        for (const auto& handle : groups) {
            nf::GameObject* g = handle.get();
            if (!g) continue;
            auto* order = g->get_component<OderIdEnemy>();
            // is_put makes the reveal happen once; without it a passed group would be placed
            // again, with a new lane, in every later frame.
            if (!order || order->is_put) continue;
            // A group with idx 12 appears in the first frame where the scout's z is 12 or more, so
            // a long frame cannot miss it.
            if (s.z < static_cast<float>(order->idx)) continue;
            reveal(*g, s);
        }
    }

    pathProgress = distanceTravelled / path.length();
    // At most one mark is taken per frame; a second one passed in the same frame waits for a later
    // frame. The marks must be in ascending order, since only the next one is tested.
    if (count_Land < static_cast<int>(arr_pos_object_land.size()) &&
        pathProgress >= arr_pos_object_land[static_cast<std::size_t>(count_Land)]) {
        lay_scenery(s);
        ++count_Land;
    }
    // The distance keeps growing past the path's length, so on a path of 40 units a distance of
    // 40.1 ends the run.
    if (pathProgress > 1.0f) {
        is_run = false;
        game_object().set_active(false);
    }
}

void PathFollowerCheck::reveal(nf::GameObject& group, const glm::vec3& s) {
    auto* order = group.get_component<OderIdEnemy>();
    auto& rnd = engine().random();
    float x = s.x;
    bool lane = true;
    if (order->is_random_pos) {
        order->my_pos = rnd.range(0, 3);
        // With s.x at 4, a draw of 1 gives x = 3, a draw of 2 gives 5, and any other draw stays on
        // the path at 4.
        x = order->my_pos == 1 ? s.x - 1.0f : order->my_pos == 2 ? s.x + 1.0f : s.x;
    } else if (order->is_boxing) {
        order->my_pos = rnd.range(0, 2);
        if (order->my_pos == 0) {
            x = s.x - 1.2f;
        } else {
            x = s.x + 1.2f;
            const glm::vec3 e = group.transform().local_euler_angles();
            group.transform().set_local_euler_angles({e.x, 180.0f, e.z});
        }
    } else {
        lane = false;
    }
    order->is_put = true;
    if (lane) {
        group.transform().set_position({x, s.y + timing::drop_height, s.z});
        // Activated only after it is positioned, so the group does not show at its old place
        // first.
        group.set_active(true);
        nf::tween::move_local_y(engine(), group.transform(), s.y, timing::drop_time);
    } else {
        group.transform().set_position(s);
        group.set_active(true);
    }
}

void PathFollowerCheck::lay_scenery(const glm::vec3& s) {
    auto& rnd = engine().random();
    const int both = rnd.range(0, 2);
    // A nonzero draw lays a piece on both sides, each with its own distance; zero lays a single
    // piece on a random side.
    if (both != 0) {
        const int d1 = rnd.range(5, 7);
        land_piece(s.x - static_cast<float>(d1), s);
        const int d2 = rnd.range(5, 7);
        land_piece(s.x + static_cast<float>(d2), s);
    } else {
        const int side = rnd.range(0, 2);
        const int d = rnd.range(5, 7);
        land_piece(side != 0 ? s.x + static_cast<float>(d) : s.x - static_cast<float>(d), s);
    }
}

void PathFollowerCheck::land_piece(float x, const glm::vec3& s) {
    auto* level = Control_level::Instance.get();
    if (!level) return;
    const int which = level->random_main_road;
    if (which < 0 || which >= static_cast<int>(list_ob_land.size())) return;
    nf::GameObject* piece = engine().instantiate(list_ob_land[static_cast<std::size_t>(which)], Parrent_Road.get());
    piece->transform().set_position({x, s.y - 1.0f, s.z});
    randomCloud(*piece);
}

void PathFollowerCheck::randomCloud(nf::GameObject& land) {
    auto& rnd = engine().random();
    const int r = rnd.range(0, 50);
    // One draw decides both whether clouds appear and which template they use: with 5 templates,
    // draws 0 to 4 give clouds and larger ones give none.
    if (r >= static_cast<int>(list_ob_cloud.size())) return;
    const int n = rnd.range(1, 3);
    const glm::vec3 p = land.transform().position();
    for (int i = 0; i < n; ++i) {
        nf::GameObject* cloud = engine().instantiate(list_ob_cloud[static_cast<std::size_t>(r)], nullptr);
        const float cx = rnd.range(p.x - 2.0f, p.x + 2.0f);
        const float cy = rnd.range(p.y + 3.0f, p.y + 4.0f);
        const float cz = rnd.range(p.z - 2.0f, p.z + 2.0f);
        cloud->transform().set_position({cx, cy, cz});
        cloud->set_parent(Parrent_Road.get(), false);
    }
}

}  // namespace runner
