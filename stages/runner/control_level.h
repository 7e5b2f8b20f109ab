#pragma once
// Control_level: the runner level's track builder. When the scene starts it reads the
// level map file, turns the first record's enemy list into a track string of cells
// (cell i lies at z = i), bends the road's Bezier path through random points over the
// track's length, builds the road and its side strips, puts the finish line near the
// end and the enemy groups on their cells, hidden. One second later the start panel
// shows and the scout (PathFollowerCheck) sets off along the path.
//
// The game's own data is checked as it is read: a map that cannot be read, an entry
// that is not "type_count", a type with no template, or a template without OderIdEnemy
// each log one error line and are skipped; the level still builds (with no groups, the
// ten-cell track).

#include <memory>
#include <string>
#include <vector>

#include "engine/path/path_creator.h"
#include "engine/render/render.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "stages/runner/level_map.h"

namespace runner {

class Control_level final : public nf::Component {
public:
    static nf::Handle<Control_level> Instance;
    using dataJson = runner::dataJson;
    using dataMap = runner::dataMap;

    std::string GameName = "Trovask_";              // prefix of its storage keys
    std::string Current_Level = "Current_Level";    // key part
    nf::Handle<nf::GameObject> Parent_Road;         // holder of the created road
    nf::Handle<nf::GameObject> Parent_Obstacles;    // holder of the enemy groups
    nf::Handle<nf::GameObject> Parent_Pickups;      // emptied at every build
    nf::Handle<nf::GameObject> Parent_FinishLine;   // first child: the visible line
    nf::Handle<nf::GameObject> Parent_Car;          // holder of the runner's model
    nf::Template pre_road;                          // child 0: path + road mesh; child 1: surface
    nf::Handle<nf::GameObject> StartUI;             // start panel, shown when the track is ready
    nf::Handle<nf::GameObject> Player;              // the runner (PathFollower)
    nf::Handle<nf::GameObject> ob_check_enemy;      // the scout (PathFollowerCheck)
    std::vector<nf::Template> listEnemy;            // group templates by type; 0 is never made
    std::vector<nf::Handle<nf::GameObject>> managerEnemy;  // created groups, track order
    std::vector<std::shared_ptr<nf::Material>> list_m_road2;    // [0]: side strips
    std::vector<std::shared_ptr<nf::Material>> list_main_road;  // [0]: road surface
    std::string jsonFile;                           // path of the level map file
    dataJson data_Map;                              // the parsed map
    int random_main_road = 0;                       // which scenery piece the scout lays
    int cur_level = 0;                              // map record in use
    int maxRandomX = 5;                             // lateral range of the bends
    int maxRandomY = 3;                             // height range of the bends
    nf::Handle<nf::GameObject> ob_road;             // the created road
    nf::Template prePlayer;                         // the runner's model
    std::string generation_map;                     // the track string
    nf::Handle<nf::PathCreator> cs_road;            // the created road's path

    // ---- engine hooks ----
    void awake() override;
    void start() override;

    // ---- the builder's operations ----
    void Load_Level();
    std::string CreateMapRandom();
    std::vector<int> createRandomList(int total_bullet, std::vector<int> form_bullet);
    std::string RandomKcItem();
    void CreatRoadMesh();
    void onCreatePlayer();
    nf::Routine AwaitCreateLevel();
    nf::Routine AwaitCheckEnemy();

    // Side strips on the road so far (our own: a retried step does not double them).
    int strips() const { return static_cast<int>(m_strips.size()); }

private:
    void first_run_reset();
    void bend_path(int length);
    bool add_strips(std::string& why);
    void rebuild_road();
    void place_groups(const std::vector<std::string>& cells);

    std::vector<float> m_strips;  // offsets of the strips added
};

}  // namespace runner
