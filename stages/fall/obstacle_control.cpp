#include "stages/fall/obstacle_control.h"

#include "engine/engine.h"
#include "engine/render/render.h"
#include "stages/fall/game_manager.h"
#include "stages/fall/fall_texts.h"

namespace fall {

void ObstacleControl::start() { Nuke = engine().find(texts::nuke_name); }

void ObstacleControl::on_trigger_enter(nf::Collider& other) {
    auto* run = GameManager::instance.get();
    // A decided run stays decided: after a win the figure may still sink onto a block.
    if (!run || run->GameEnd || run->GameEndWin) return;
    if (other.tag() != texts::tag_player && other.tag() != texts::tag_stick) return;
    nf::GameObject& hit = other.game_object();
    if (auto* nuke = Nuke.get()) {
        nuke->transform().set_position(hit.transform().position());
        if (auto* p = nuke->get_component_in_children<nf::ParticleSystem>()) p->play();
    }
    hit.set_tag(texts::tag_untagged);
    run->GameOver();
}

}  // namespace fall
