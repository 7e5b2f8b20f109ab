/*
 * Lays out an engine's build list by adding scenes in a fixed order, and records which indices
 * became levels. The record is an engine system, so is_level and level_indices can answer later
 * from the engine alone. Registration expects an empty scene list, because a scene's index is
 * simply its place in the order of adding.
 */
#include "shell/game_scenes.h"

#include <algorithm>
#include <set>

#include "engine/engine.h"
#include "shell/texts.h"

namespace game {

namespace {
// Which build indices of an engine's build list are levels (set by register_game_scenes).
class LevelTable final : public nf::EngineSystem {
public:
    explicit LevelTable(nf::Engine&) {}
    bool registered = false;
    std::set<int> levels;
};
}  // namespace

bool is_level(nf::Engine& engine, int build_index) {
    if (auto* table = engine.find_system<LevelTable>(); table && table->registered)
        return table->levels.count(build_index) > 0;
    return build_index >= 1 && engine.scenes().has_index(build_index);
}

std::vector<int> level_indices(nf::Engine& engine) {
    std::vector<int> out;
    for (int i = 1; i < engine.scenes().scene_count(); ++i)
        if (is_level(engine, i)) out.push_back(i);
    return out;
}

void register_game_scenes(nf::Engine& engine, const std::vector<LevelDefinition>& levels,
                          const std::vector<NamedScene>& after_levels) {
    auto& table = engine.system<LevelTable>();
    table.registered = true;
    table.levels.clear();

    auto& scenes = engine.scenes();
    scenes.add_scene(std::string(texts::scene_boot), build_boot_scene);

    // Gaps can only be filled going upwards, hence the sorted copy. The sort is stable, so of two
    // levels with the same index the one given first wins.
    std::vector<LevelDefinition> sorted = levels;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LevelDefinition& a, const LevelDefinition& b) { return a.build_index < b.build_index; });
    for (const LevelDefinition& level : sorted) {
        // The scene count is the next free index. Boot holds 0, so a level asking for 0 or less
        // ends here too.
        if (level.build_index < scenes.scene_count()) {
            engine.log().error("Level \"{}\" asks for build index {}, which is taken; it is not in the build", level.name,
                               level.build_index);
            continue;
        }
        // A level not built yet keeps its index free: an empty scene holds the place, and
        // is_level keeps the player away from it.
        while (scenes.scene_count() < level.build_index)
            scenes.add_scene("Unbuilt_" + std::to_string(scenes.scene_count()), [](nf::Engine&) {});
        // With levels 1 and 4, the loop above adds Unbuilt_2 and Unbuilt_3, so this call returns
        // 4.
        const int index = scenes.add_scene(level.name, level.build);
        table.levels.insert(index);
    }

    scenes.add_scene(std::string(texts::scene_menu), build_loading_scene);
    for (const NamedScene& s : after_levels) scenes.add_scene(s.name, s.build);
    scenes.add_scene(std::string(texts::scene_consent), build_consent_scene);
}

}  // namespace game
