/*
 * Builds one runner level from the map data. The start hook reads the map and starts a routine
 * that clears the old level, makes the player model, generates the track string, then
 * instantiates, bends and meshes the road. A second routine then places the enemy groups and the
 * finish line, shows the start panel and hands the new path to the followers. The track string
 * links the steps: its cell count is the road length, and each cell's index is a distance along
 * it.
 */
#include "stages/runner/control_level.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/path/road_mesh.h"
#include "engine/physics/collider.h"
#include "stages/common/player_lvl1.h"
#include "stages/runner/game_events.h"
#include "stages/runner/oder_id_enemy.h"
#include "stages/runner/path_follower.h"
#include "stages/runner/path_follower_check.h"
#include "stages/runner/runner_texts.h"

namespace runner {


nf::Handle<Control_level> Control_level::Instance;

namespace {

// Accepts a null parent. The rising index reaches every child only while destroy leaves the child
// list unchanged during the loop.
void destroy_children(nf::Engine& e, nf::GameObject* parent) {
    if (!parent) return;
    for (std::size_t i = 0; i < parent->child_count(); ++i) e.destroy(parent->child(i));
}

}  // namespace

void Control_level::awake() {
    first_run_reset();
    Instance = this;
    cur_level = 0;
}

void Control_level::first_run_reset() {
    auto& store = engine().store();
    // The marker key includes check_ver, so a changed check_ver makes the reset run once more on
    // an existing store. The marker is set after the values it vouches for.
    const std::string check = GameName + std::string(texts::check_ver);
    if (store.get_int(check, 0) != 0) return;
    store.set_int(GameName + Current_Level, 0);
    store.set_int(std::string(texts::total_coin), 0);
    store.set_int(std::string(texts::current_car), 0);
    store.set_int(check, 1);
}

void Control_level::start() {
    MapRead read = read_level_map(jsonFile);
    // Map errors are logged but do not stop the build; with no records the track is made from an
    // empty enemy list.
    for (const auto& line : read.errors) engine().log().error(line);
    data_Map = std::move(read.map);
    if (data_Map.dataMap.empty()) engine().log().error(texts::err_no_records);
    start_routine(AwaitCreateLevel(), std::string(texts::routine_create));
}

nf::Routine Control_level::AwaitCreateLevel() {
    co_await nf::wait_seconds(0.0);
    Load_Level();
}

void Control_level::Load_Level() {
    nf::Engine& e = engine();
    destroy_children(e, Parent_Road.get());
    destroy_children(e, Parent_Obstacles.get());
    destroy_children(e, Parent_Pickups.get());
    managerEnemy.clear();
    // Must be emptied along with the road: an offset left here would make add_strips skip that
    // strip on the new road.
    m_strips.clear();
    onCreatePlayer();

    generation_map = CreateMapRandom();
    // One cell is one unit of z, so 100 cells make a road 100 units long.
    const int length = static_cast<int>(split_cells(generation_map).size());

    nf::GameObject* road = pre_road.valid() ? e.instantiate(pre_road, Parent_Road.get()) : nullptr;
    ob_road = road;
    if (road) {
        road->transform().set_local_position(glm::vec3(0.0f));
        road->transform().set_local_rotation(glm::quat(1, 0, 0, 0));
        if (auto* surface = road->child(1))
            if (auto* r = surface->get_component<nf::MeshRenderer>(); r && !list_main_road.empty())
                r->set_shared_material(list_main_road[0]);
        cs_road = road->child(0) ? road->child(0)->get_component<nf::PathCreator>() : nullptr;
    }
    // The path has to be bent before the rebuild, so that the mesh follows the final curve.
    bend_path(length);
    rebuild_road();
    CreatRoadMesh();
}

void Control_level::bend_path(int length) {
    nf::PathCreator* path = cs_road.get();
    if (!path) return;
    auto& rnd = engine().random();
    // The upper end is excluded, so k is 3 or 4 and the loop adds one or two anchors. For length
    // 100 and k = 4 the step is 33, and the anchors stand at z 33 and 66.
    const int k = rnd.range(3, 5);
    const int step = length / (k - 1);
    for (int j = 0; j <= k - 3; ++j) {
        const int x = rnd.range(-maxRandomX, maxRandomX);
        const int y = rnd.range(0, maxRandomY);
        path->insert_anchor(static_cast<std::size_t>(j),
                            {static_cast<float>(x), static_cast<float>(y), static_cast<float>(step * (j + 1))}, 0.0f);
    }
    // Pins the road's end to the centre line at the full length, whatever remainder the
    // whole-number step dropped.
    path->move_point(path->bezier_path().num_points() - 1, {0.0f, 0.0f, static_cast<float>(length)});
}

void Control_level::rebuild_road() {
    nf::GameObject* road = ob_road.get();
    if (!road || !road->child(0)) return;
    if (auto* mesh = road->child(0)->get_component<nf::RoadMeshCreator>()) mesh->pathUpdate();
}

std::vector<int> Control_level::createRandomList(int total_bullet, std::vector<int> form_bullet) {
    return group_sizes(total_bullet, form_bullet, engine().random());
}

std::string Control_level::RandomKcItem() { return empty_run(engine().random()); }

std::string Control_level::CreateMapRandom() {
    std::vector<EnemyEntry> entries;
    std::vector<std::string> errors;
    // A level index outside the map leaves the entries empty, and a track is still built.
    if (cur_level >= 0 && static_cast<std::size_t>(cur_level) < data_Map.dataMap.size()) {
        const int templates = static_cast<int>(listEnemy.size());
        for (const EnemyEntry& entry : parse_enemy_list(data_Map.dataMap[static_cast<std::size_t>(cur_level)].enemy, errors)) {
            // The type is later used as an index into listEnemy, so entries beyond the list are
            // logged and dropped here.
            if (entry.type < 0 || entry.type >= templates) {
                errors.push_back(fmt::format(fmt::runtime(texts::err_bad_type), entry.type, templates - 1));
                continue;
            }
            entries.push_back(entry);
        }
    }
    std::string track = build_track(entries, engine().random(), errors);
    for (const auto& line : errors) engine().log().error(line);
    return track;
}

// Can be called again after a failure: m_strips records the offsets already made, so only the
// absent strips are added. On false, why holds the reason.
bool Control_level::add_strips(std::string& why) {
    nf::GameObject* road = ob_road.get();
    nf::GameObject* surface = road ? road->child(1) : nullptr;
    auto* renderer = surface ? surface->get_component<nf::MeshRenderer>() : nullptr;
    if (!renderer || !renderer->mesh) {
        why = "the road has no surface mesh";
        return false;
    }
    if (list_m_road2.empty()) {
        why = "no strip material";
        return false;
    }
    for (float o : {-timing::strip_offset, timing::strip_offset}) {
        // Exact float comparison works because the stored offsets are copies of these same two
        // constants.
        if (std::find(m_strips.begin(), m_strips.end(), o) != m_strips.end()) continue;
        nf::GameObject* strip = engine().clone(*surface, road);
        strip->set_name(o < 0 ? "StripL" : "StripR");
        strip->transform().set_local_position({o, -timing::strip_drop, 0.0f});
        strip->transform().set_local_rotation(glm::quat(1, 0, 0, 0));
        auto* r = strip->get_component<nf::MeshRenderer>();
        r->set_shared_material(list_m_road2[0]);
        strip->add_component<nf::MeshCollider>(r->mesh);
        m_strips.push_back(o);
    }
    return true;
}

void Control_level::CreatRoadMesh() {
    std::string why;
    bool done = false;
    // Stops at the first success; why keeps the reason of the latest failure for the log.
    for (int attempt = 0; attempt < timing::strip_attempts && !done; ++attempt) done = add_strips(why);
    if (!done) engine().log().error(fmt::runtime(texts::err_strips), timing::strip_attempts, why, m_strips.size());
    rebuild_road();
    start_routine(AwaitCheckEnemy(), std::string(texts::routine_check));
}

void Control_level::onCreatePlayer() {
    nf::GameObject* car = Parent_Car.get();
    if (!car) return;
    // Old models go before the prefab check, so without a valid prefab the parent ends up empty.
    destroy_children(engine(), car);
    if (!prePlayer.valid()) return;
    nf::GameObject* model = engine().instantiate(prePlayer, car);
    model->transform().set_local_position(glm::vec3(0.0f));
    model->transform().set_local_rotation(glm::quat(1, 0, 0, 0));
    // A figure follows the shop only until the level starts; one made after that (on a
    // restart) would never put its hair on.
    if (auto* figure = model->get_component<game::player_lvl1>())
        figure->hair.update(engine(), game::HairGate::every_frame);
}

// Turns cell values into enemy groups: the value picks the template and the cell index gives the z
// position. Cells "0", "0", "2" give one group from listEnemy[2] at z 2 with idx 2.
void Control_level::place_groups(const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        int n = 0;
        try {
            n = std::stoi(cells[i]);
        } catch (const std::exception&) {
            // Text that is not a number, or is too large for an int, marks no group.
            continue;
        }
        if (n <= 0 || static_cast<std::size_t>(n) >= listEnemy.size() || !listEnemy[n].valid()) continue;
        nf::GameObject* group = engine().instantiate(listEnemy[static_cast<std::size_t>(n)], Parent_Obstacles.get());
        auto* order = group->get_component<OderIdEnemy>();
        // A group without this component cannot carry its cell index, so it is removed again.
        if (!order) {
            engine().log().error(fmt::runtime(texts::err_no_order), n);
            engine().destroy(group);
            continue;
        }
        group->transform().set_local_position({0.0f, 0.0f, static_cast<float>(i)});
        order->idx = static_cast<int>(i);
        // Groups start hidden; managerEnemy keeps their handles in track order.
        group->set_active(false);
        managerEnemy.emplace_back(group);
    }
}

nf::Routine Control_level::AwaitCheckEnemy() {
    co_await nf::wait_seconds(0.0);
    const auto cells = split_cells(generation_map);
    const float length = static_cast<float>(cells.size());
    if (auto* finish = Parent_FinishLine.get()) {
        // The finish stands four units before the road's end: z 96 for 100 cells.
        finish->transform().set_position({0.0f, 0.0f, length - 4.0f});
        finish->set_active(true);
    }
    place_groups(cells);

    co_await nf::wait_seconds(timing::ready_wait);
    // A start panel over a run already under way would only hide the road: it shows
    // only while the run waits for its start.
    const bool started = GameEvents::instance && GameEvents::instance->gameStarted().value();
    if (auto* ui = StartUI.get(); ui && !started) ui->set_active(true);
    if (auto* scout = ob_check_enemy.get()) {
        scout->set_active(true);
        if (auto* check = scout->get_component<PathFollowerCheck>()) {
            check->resetCheckFollow();
            // Each load destroys the old road and its path, so the scout and the runner must both
            // be given the new one.
            check->roadPath = cs_road;
        }
    }
    if (auto* runner = Player.get())
        if (auto* follower = runner->get_component<PathFollower>()) follower->roadPath = cs_road;

    nf::Transform* line = Parent_FinishLine ? Parent_FinishLine->transform().child(0) : nullptr;
    if (line && cs_road) {
        const auto& pts = cs_road->bezier_path().points();
        // The last two control points give the curve's direction at its end.
        const glm::vec3 dir = pts.back() - pts[pts.size() - 2];
        // Coinciding points give no direction to normalize, so the line keeps its rotation.
        if (glm::length(dir) > 1e-5f) {
            const glm::vec3 f = glm::normalize(dir);
            const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f));
            // Builds a rotation whose z axis follows the road and whose x axis stays level. A road
            // ending along +Z gives the identity.
            const glm::quat target = glm::quat_cast(glm::mat3(right, glm::cross(f, right), f));
            // Reaches 1 once a frame lasts a millisecond, so at 60 frames per second the line
            // snaps straight to the target; a zero delta leaves it unturned.
            const float t = std::min(1.0f, static_cast<float>(engine().time().delta) * 1000.0f);
            line->set_rotation(glm::slerp(line->rotation(), target, t));
        }
    }
}

}  // namespace runner
