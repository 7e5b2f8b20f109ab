#include "stages/runner/saw_trap.h"

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "stages/runner/runner_texts.h"

namespace runner {


namespace {

// End points and the moving part are siblings in every group, so the legs run in the
// group's own frame: a group dropped onto the road after its saw set off still shuttles
// between its own end points, not towards where they stood before the drop.
bool same_frame(const nf::GameObject& a, const nf::GameObject& b) { return a.parent() == b.parent(); }

}  // namespace

void SawTrap::awake() {
    auto* saw = sawObject.get();
    if (!saw || edges.empty()) return;
    const int a = engine().random().range(0, static_cast<int>(edges.size()));
    if (auto* edge = edges[static_cast<std::size_t>(a)].get()) {
        if (same_frame(*saw, *edge))
            saw->transform().set_local_position(edge->transform().local_position());
        else
            saw->transform().set_position(edge->transform().position());
    }
    currentEdge = a == 0 ? 1 : 0;
    MoveToEdge();
}

void SawTrap::MoveToEdge() {
    auto* saw = sawObject.get();
    if (!saw || edges.size() < 2 || movementSpeed <= 0.0f) return;
    auto* edge = edges[static_cast<std::size_t>(currentEdge)].get();
    if (!edge) return;
    const nf::Handle<SawTrap> self(this);
    const double leg = 1.0 / movementSpeed;
    nf::Tween t = same_frame(*saw, *edge) ? nf::tween::move_local(engine(), saw->transform(), edge->transform().local_position(), leg)
                                          : nf::tween::move(engine(), saw->transform(), edge->transform().position(), leg);
    t.delay(delayTime)
        .ease(nf::Ease::linear)
        .on_complete([self] {
            if (auto* me = self.get()) {
                me->ChangeDestination();
                me->MoveToEdge();
            }
        });
}

void SawTrap::ChangeDestination() {
    currentEdge = currentEdge == 0 ? 1 : 0;
    if (is_saw) return;
    if (auto* saw = sawObject.get())
        nf::tween::rotate_local(engine(), saw->transform(), {0.0f, currentEdge == 1 ? 0.0f : 180.0f, 0.0f}, timing::walker_turn);
}

void SawTrap::update() {
    if (!is_saw) return;
    if (auto* saw = sawObject.get())
        saw->transform().rotate({0.0f, 0.0f, static_cast<float>(engine().time().delta) * rotationSpeed});
}

void SawTrap::on_cloned(const nf::CloneMap& map) {
    sawObject = map.remap(sawObject);
    for (auto& e : edges) e = map.remap(e);
}

}  // namespace runner
