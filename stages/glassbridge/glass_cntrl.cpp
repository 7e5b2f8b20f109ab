/*
 * Picks one pane per row at random and flashes it, while a timed call opens the jumping. StartGame
 * sets both going; showPath pauses after each flash, so later rows are still undecided when the
 * early ones light up.
 */
#include "stages/glassbridge/glass_cntrl.h"

#include <memory>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "stages/glassbridge/glassbridge_texts.h"
#include "stages/glassbridge/safe_mark.h"

namespace glassbridge {

void glassCntrl::StartGame() {
    engine().log().info(texts::log_calling);
    start_routine(showPath(), std::string(texts::routine_show_path));
    invoke(std::string(texts::call_jump), tuning::open_delay, &glassCntrl::jump);
}

void glassCntrl::jump() { startGame = true; }

nf::Routine glassCntrl::showPath() {
    nf::GameObject* rows = glassParent.get();
    if (!rows) co_return;
    for (std::size_t r = 0; r < rows->child_count(); ++r) {
        nf::GameObject* row = rows->child(r);
        if (!row) continue;
        const int i = engine().random().range(0, 2);
        nf::GameObject* pane = row->child(static_cast<std::size_t>(i));
        if (!pane) continue;
        // Clearing the tag comes before the renderer check, so a pane without a renderer is still
        // chosen, with no flash and no wait.
        pane->set_tag(texts::tag_untagged);
        if (auto* mark = pane->get_component<safe_mark>()) mark->show(static_cast<int>(r));
        auto* glass = pane->get_component<nf::MeshRenderer>();
        if (!glass) continue;
        std::shared_ptr<nf::Material> material = glass->shared_material();
        // Saved before the first tween changes it, so the second can bring it back; the shared
        // pointer keeps the material alive across the wait.
        const glm::vec4 was = material->color;
        nf::tween::color(engine(), *pane, material, tuning::flash_green, tuning::flash_in);
        co_await nf::wait_seconds(tuning::flash_hold);
        nf::tween::color(engine(), *pane, material, was, tuning::flash_out);
    }
}

}  // namespace glassbridge
