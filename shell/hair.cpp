#include "shell/hair.h"

#include "engine/engine.h"
#include "engine/render/render.h"
#include "shell/gamemanager.h"
#include "shell/keys.h"

namespace game {

bool hair_gate_open(HairGate gate) {
    if (gate == HairGate::every_frame) return true;
    auto* gm = Gamemanager::Instance.get();
    return !gm || (!gm->startLevel && !gm->openSkin);
}

void HairAttachment::attach(nf::Engine& engine) {
    nf::GameObject* head = HeadTop_End.get();
    if (!head || !pre_Hair.valid()) return;
    // Built under the head: the model keeps its own local placement relative to the head.
    List_Hair = engine.instantiate(pre_Hair, head);
}

void HairAttachment::update(nf::Engine& engine, HairGate gate) {
    if (!hair_gate_open(gate)) return;
    const int i = engine.store().get_int(keys::current_hair, keys::default_current_hair);
    if (i == cur_skin_hair) return;
    cur_skin_hair = i;
    show(i);
}

void HairAttachment::show(int i) {
    nf::GameObject* set = List_Hair.get();
    if (!set) return;
    for (std::size_t c = 0; c < set->child_count(); ++c) set->child(c)->set_active(false);
    if (i >= 0 && static_cast<std::size_t>(i) < set->child_count()) set->child(static_cast<std::size_t>(i))->set_active(true);
}

void random_skin_other_player::start() {
    auto* gm = Gamemanager::Instance.get();
    if (!gm) return;
    const int n = static_cast<int>(gm->list_skin_other.size());
    // 0..n both included: n keeps the figure's own look, so each of the n + 1 looks is
    // equally likely.
    const int r = engine().random().range(0, n + 1);
    if (r == n) return;
    if (auto* renderer = get_component<nf::MeshRenderer>())
        renderer->set_shared_material(gm->list_skin_other[static_cast<std::size_t>(r)]);
}

}  // namespace game
